#include "registrations/TfrmBanco.h"

#include "ui_TfrmBanco.h"

#include "app/ServicosTela.h"
#include "data/classes/entidades/TClassBanco.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmFinanceiros.h"
#include "platform/dataset/Dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

namespace qv {

TfrmBanco::TfrmBanco(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Banco"), 1, QStringLiteral("Banco/excluido=false&"),
                    QStringLiteral("Cadastro Bancos / Caixa")},
                   std::make_unique<TDmBanco>()),
      ui(std::make_unique<Ui::TfrmBanco>()) {
    setWindowTitle(QStringLiteral("Bancos"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    ComboPorIndice(ui->EXcbxTipoProtesto, "tipoProtesto");
    ComboPorIndice(ui->EXcbxTipoDesconto, "tipoDesconto");
    ComboPorIndice(ui->EXcbxModeloImpBoleto, "modeloImpBoleto");
    ComboPorIndice(ui->EXcbxLayoutBoleto, "layoutBoleto");
    for (QComboBox* c : {ui->EXcbxTipoProtesto, ui->EXcbxTipoDesconto, ui->EXcbxModeloImpBoleto, ui->EXcbxLayoutBoleto})
        cmdPadrao()->AtribuirTecla(c, TcmdPadrao::Evento::KeyDown, &TcmdPadrao::cbxBloqueioKeyDown);
    for (QLineEdit* e : {ui->edtNumero, ui->edtAgencia, ui->edtDigitoAg, ui->edtConta, ui->edtDigitoConta})
        cmdPadrao()->AtribuirTecla(e, TcmdPadrao::Evento::KeyDown, &TcmdPadrao::edtIntegerKeyDown);
    for (QLineEdit* e : {ui->edtGBJurosMes, ui->edtGBMulta, ui->edtGBDescontoMes, ui->edtGBTaxaReemissao})
        cmdPadrao()->AtribuirTecla(e, TcmdPadrao::Evento::KeyUp, [](QWidget* w, QKeyEvent*) {
            auto* edt = static_cast<QLineEdit*>(w);
            edt->setCursorPosition(edt->text().size());
            return false;
        });
    connect(ui->btnArquivoCrt, &QPushButton::clicked, this, [this] { btnArquivoCrtClick(); });
    connect(ui->btnArquivoKey, &QPushButton::clicked, this, [this] { btnArquivoKeyClick(); });
}

TfrmBanco::~TfrmBanco() = default;

std::unique_ptr<TClassBase> TfrmBanco::NovoObjeto() const {
    return std::make_unique<TClassBanco>();
}

QString TfrmBanco::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    if (filtroServidor == QLatin1String("id"))
        return QStringLiteral("referencia");
    if (filtroServidor == QLatin1String("nome"))
        return QStringLiteral("descricao");
    return tipo == QLatin1String("DateTime") ? filtroServidor : QStringLiteral("dataCadastro");
}

void TfrmBanco::Preparar(bool Inserir, bool Alterar, bool) {
    // A new account is saved with the choices its combos show.
    if (Inserir) {
        for (const char* c : {"tipoProtesto", "tipoDesconto", "modeloImpBoleto", "layoutBoleto"})
            Escrever(c, QStringLiteral("0"));
        // Pix is switched on by the user, not by the first item of the list.
        Escrever("indicadorPix", QString::fromUtf8("Não"));
    }
    // The account's identity is typed once, on insert.
    for (QLineEdit* e : {ui->edtNumero, ui->edtAgencia, ui->edtDigitoAg, ui->edtConta, ui->edtDigitoConta}) {
        e->setEnabled(true);
        e->setReadOnly(Alterar && !Inserir);
    }
}

void TfrmBanco::btnArquivoCrtClick() {
    carregarArquivo(QStringLiteral("*.crt|*.crt|Todos|*.*"), "repositorio_Crt", "arquivo_Crt");
}

void TfrmBanco::btnArquivoKeyClick() {
    carregarArquivo(QStringLiteral("*.key|*.key|Todos|*.*"), "repositorio_Key", "arquivo_Key");
}

void TfrmBanco::carregarArquivo(const QString& filtro, const char* conteudo, const char* nome) {
    if (!isEmInsersao && !isEmEdicao)
        return;
    const QString caminho = servicosTela().EscolherArquivo(this, QStringLiteral("Abrir"), filtro);
    if (caminho.isEmpty())
        return;
    QFile arquivo(caminho);
    if (!QFileInfo::exists(caminho) || !arquivo.open(QIODevice::ReadOnly)) {
        TExibirMensagem::Exibir("uFrmBanco", "Alerta#Erro ao gravar certificado em repositorio");
        return;
    }
    const QByteArray bytes = arquivo.readAll();
    PorEmEdicao();
    Dataset* t = Tabela();
    t->fieldByName(conteudo).setBytes(bytes.toStdString());
    t->fieldByName(nome).setString(QFileInfo(caminho).fileName().toStdString());
}

} // namespace qv
