#include "fiscal/screens/TfrmManifestacaoDestinatario.h"

#include "app/ServicosTela.h"
#include "app/TLoading.h"
#include "data/base/TDmBase.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/TDmConfiguracao.h"
#include "data/modules/TDmEntidade.h"
#include "exchange/screens/TFrmImportacaoXml.h"
#include "fiscal/bridge/AcoesNotaFiscal.h"
#include "fiscal/bridge/ExportacaoXml.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/editors/Ocupado.h"
#include "records/screens/TextoTela.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr const char* kUnidadeManifestacaoDestinatario = "ufrmManifestacaoDestinatario";
constexpr DescritorEntidade kLista{"uDmRegistroFiscal", "ManifestacaoDestinatario/excluido=false&", Ramo::Fixo, 120,
                                   "", ""};

class TDmManifestacao final : public TDmEntidade {
public:
    TDmManifestacao() : TDmEntidade(kLista) {}
    using TDmEntidade::Buscar;
};

int mostrarManifestacaoDestinatario(std::string_view m, const std::vector<std::string>& v = {}) { return TExibirMensagem::Exibir(kUnidadeManifestacaoDestinatario, m, v); }

struct Coluna {
    const char* campo;
    const char* titulo;
};
constexpr Coluna kColunas[] = {{"Emissao", "Emissão"},          {"Chave", "Chave NFe"},
                               {"Emitente", "Emitente"},        {"Cnpj", "CNPJ"},
                               {"Valor", "Valor NFe"},          {"SitNfe", "Situação NFe"},
                               {"SitConf", "Manifestação"},     {"Nsu", "NSU"}};

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setProperty("Tag", 0);
    return b;
}

QString valorTela(Field& f, const char* campo) {
    const std::string nome = campo;
    if (nome == "Emissao")
        return qs(f.asDateTime().toBrazilianDateTime());
    if (nome == "Valor")
        return dinheiro(f.asCurrency());
    if (nome == "Cnpj") {
        const QString d = qs(text::digitsOnly(f.asString()));
        if (d.size() == 14)
            return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
        if (d.size() == 11)
            return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    }
    return qs(f.asString());
}

} // namespace

TfrmManifestacaoDestinatario::TfrmManifestacaoDestinatario(QWidget* dono)
    : QDialog(dono), DmManifestacaoDestinatario(std::make_unique<TDmManifestacao>()),
      DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>()), DmConfiguracao(std::make_unique<TDmConfiguracao>()) {
    setObjectName(QStringLiteral("frmManifestacaoDestinatario"));
    setWindowTitle(QString::fromUtf8("Manifestação Destinatário"));
    resize(1180, 620);
    auto* l = new QVBoxLayout(this);

    auto* comandos = new QHBoxLayout;
    lblbtnConsultarNSU = botao(this, "lblbtnConsultarNSU", QStringLiteral("Consultar NF por NSU"));
    lblbtnConsultaChave = botao(this, "lblbtnConsultaChave", QStringLiteral("Consultar NF por Chave"));
    lblbtnEnviarManifestacao = botao(this, "lblbtnEnviarManifestacao", QString::fromUtf8("Enviar Manifestação"));
    lblbtnImportarNF = botao(this, "lblbtnImportarNF", QStringLiteral("Importar NF Selecionada"));
    lblbtnFechar = botao(this, "lblbtnFechar", QStringLiteral("Fechar"));
    for (auto* b : {lblbtnConsultarNSU, lblbtnConsultaChave, lblbtnEnviarManifestacao, lblbtnImportarNF})
        comandos->addWidget(b);
    comandos->addStretch(1);
    comandos->addWidget(lblbtnFechar);
    l->addLayout(comandos);

    // The three overlays: one is open at a time, above the list.
    auto painel = [this](const char* nome, const QString& titulo) {
        auto* f = new QFrame(this);
        f->setObjectName(QLatin1String(nome));
        f->setFrameShape(QFrame::StyledPanel);
        f->setStyleSheet(QStringLiteral("QFrame#%1 { background:#EEF3F8; border:1px solid #B8C7D6; border-radius:4px; }")
                             .arg(QLatin1String(nome)));
        auto* h = new QHBoxLayout(f);
        auto* t = new QLabel(titulo, f);
        t->setStyleSheet(QStringLiteral("font-weight:bold;"));
        h->addWidget(t);
        f->setVisible(false);
        return std::pair{f, h};
    };
    auto fim = [this](QHBoxLayout* h, QFrame* f, const char* acao, const QString& texto, auto clique) {
        auto* cancelar = botao(f, "lblbtnCancelar", QStringLiteral("Cancelar"));
        auto* ok = botao(f, acao, texto);
        h->addStretch(1);
        h->addWidget(cancelar);
        h->addWidget(ok);
        connect(cancelar, &QPushButton::clicked, this, [this] { cancelarPainel(); });
        connect(ok, &QPushButton::clicked, this, [clique] {
            try {
                clique();
            } catch (const AcaoAbortada&) {
            } catch (const std::exception& e) {
                TLoading::Hide();
                mostrarManifestacaoDestinatario("Erro#<S1>", {e.what()});
            }
        });
    };
    {
        auto [f, h] = painel("rtgConsultarNSU", QStringLiteral("Consultar NF por NSU"));
        rtgConsultarNSU = f;
        h->addWidget(new QLabel(QStringLiteral("Ultimo NSU"), f));
        edtConsultarNSUUltNSU = new QLineEdit(f);
        edtConsultarNSUUltNSU->setObjectName(QStringLiteral("edtConsultarNSUUltNSU"));
        edtConsultarNSUUltNSU->setMaxLength(15);
        edtConsultarNSUUltNSU->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtConsultarNSUUltNSU));
        edtConsultarNSUUltNSU->setMinimumWidth(170);
        h->addWidget(edtConsultarNSUUltNSU);
        fim(h, f, "lblbtnConsultarNSUConsultar", QStringLiteral("Consultar"),
            [this] { lblbtnConsultarNSUConsultarClick(); });
        l->addWidget(f);
    }
    {
        auto [f, h] = painel("rtgConsultarChave", QStringLiteral("Consultar NF por Chave"));
        rtgConsultarChave = f;
        h->addWidget(new QLabel(QStringLiteral("Chave"), f));
        edtConsultarChave = new QLineEdit(f);
        edtConsultarChave->setObjectName(QStringLiteral("edtConsultarChave"));
        edtConsultarChave->setMaxLength(44);
        edtConsultarChave->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtConsultarChave));
        edtConsultarChave->setMinimumWidth(380);
        h->addWidget(edtConsultarChave);
        fim(h, f, "lblbtnConsultarChaveConsultar", QStringLiteral("Consultar"),
            [this] { lblbtnConsultarChaveConsultarClick(); });
        l->addWidget(f);
    }
    {
        auto [f, h] = painel("rtgEnviarManifestacao", QString::fromUtf8("Enviar Manifestação"));
        rtgEnviarManifestacao = f;
        h->addWidget(new QLabel(QString::fromUtf8("Tipo Manifestação"), f));
        cbxEnviarManifestacaoTipoManifestacao = new QComboBox(f);
        cbxEnviarManifestacaoTipoManifestacao->setObjectName(QStringLiteral("cbxEnviarManifestacaoTipoManifestacao"));
        for (const char* t : {"Confirmação da Operação", "Ciência da Operação", "Desconhecimento da Operação",
                              "Operação não Realizada"})
            cbxEnviarManifestacaoTipoManifestacao->addItem(QString::fromUtf8(t));
        cbxEnviarManifestacaoTipoManifestacao->setMinimumWidth(240);
        h->addWidget(cbxEnviarManifestacaoTipoManifestacao);
        fim(h, f, "lblbtnEnviarManifestacaoEnviar", QStringLiteral("Enviar"),
            [this] { lblbtnEnviarManifestacaoEnviarClick(); });
        l->addWidget(f);
    }

    auto* retorno = new QHBoxLayout;
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblMaximo = new QLabel(this);
    lblMaximo->setObjectName(QStringLiteral("lblMaximo"));
    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    retorno->addWidget(lblStatus);
    retorno->addWidget(lblMaximo);
    retorno->addWidget(lblMensagem, 1);
    l->addLayout(retorno);

    lvwListagem = new QTableWidget(0, static_cast<int>(std::size(kColunas)), this);
    lvwListagem->setObjectName(QStringLiteral("lvwListagem"));
    QStringList titulos;
    for (const auto& c : kColunas)
        titulos << QString::fromUtf8(c.titulo);
    lvwListagem->setHorizontalHeaderLabels(titulos);
    lvwListagem->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwListagem->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwListagem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwListagem->setWordWrap(false);
    lvwListagem->verticalHeader()->setVisible(false);
    lvwListagem->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    l->addWidget(lvwListagem, 1);

    const auto guardado = [this](QPushButton* b, auto f) {
        connect(b, &QPushButton::clicked, this, [b, f] {
            Ocupado o(b);
            if (!o.livre())
                return;
            try {
                f();
            } catch (const AcaoAbortada&) {
            } catch (const std::exception& e) {
                TLoading::Hide();
                mostrarManifestacaoDestinatario("Erro#<S1>", {e.what()});
            }
        });
    };
    guardado(lblbtnConsultarNSU, [this] { lblbtnConsultarNSUClick(); });
    guardado(lblbtnConsultaChave, [this] { lblbtnConsultaChaveClick(); });
    guardado(lblbtnEnviarManifestacao, [this] { lblbtnEnviarManifestacaoClick(); });
    guardado(lblbtnImportarNF, [this] { lblbtnImportarNFClick(); });
    connect(lblbtnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmManifestacaoDestinatario::~TfrmManifestacaoDestinatario() = default;

void TfrmManifestacaoDestinatario::Open() {
    Buscar();
    servicosTela().ExecutarModal(this);
}

void TfrmManifestacaoDestinatario::Buscar() {
    lvwListagem->setRowCount(0);
    auto& dm = static_cast<TDmManifestacao&>(*DmManifestacaoDestinatario);
    if (!dm.Buscar("order=Emissao&"))
        return;
    Dataset& t = dm.memTable(1);
    for (t.first(); !t.eof(); t.next()) {
        const int linha = lvwListagem->rowCount();
        lvwListagem->insertRow(linha);
        for (int c = 0; c < static_cast<int>(std::size(kColunas)); ++c) {
            auto f = t.findField(kColunas[c].campo);
            auto* item = new QTableWidgetItem(f ? valorTela(*f, kColunas[c].campo) : QString());
            if (std::string_view(kColunas[c].campo) == "Valor")
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lvwListagem->setItem(linha, c, item);
        }
    }
    lvwListagem->resizeColumnsToContents();
    lvwListagem->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

int TfrmManifestacaoDestinatario::Linhas() const { return lvwListagem->rowCount(); }
void TfrmManifestacaoDestinatario::Selecionar(int linha) { lvwListagem->selectRow(linha); }

std::string TfrmManifestacaoDestinatario::chaveSelecionada() const {
    const int linha = lvwListagem->currentRow();
    auto* item = linha >= 0 ? lvwListagem->item(linha, 1) : nullptr;
    return item ? text::trim(item->text().toStdString()) : std::string();
}

void TfrmManifestacaoDestinatario::abrirPainel(QFrame* painel) {
    DmConfiguracao->Buscar();
    lblStatus->clear();
    lblMaximo->clear();
    lblMensagem->clear();
    for (QFrame* f : {rtgConsultarNSU, rtgConsultarChave, rtgEnviarManifestacao})
        f->setVisible(f == painel);
    lvwListagem->setEnabled(false);
}

void TfrmManifestacaoDestinatario::cancelarPainel() {
    for (QFrame* f : {rtgConsultarNSU, rtgConsultarChave, rtgEnviarManifestacao})
        f->setVisible(false);
    lvwListagem->setEnabled(true);
    Buscar();
}

void TfrmManifestacaoDestinatario::mostrarRetorno(bool comMaximo) {
    DmConfiguracao->Buscar();
    lblStatus->setText(QStringLiteral("Status: ") + qs(DmConfiguracao->ObterConfiguracao("RetornoNSU")));
    lblMaximo->setText(comMaximo ? QString::fromUtf8("Máximo NSU: ") + qs(DmConfiguracao->ObterConfiguracao("MaximoNSU"))
                                 : QString());
    lblMensagem->setText(qs(DmConfiguracao->ObterConfiguracao("MensagemNSU")));
}

void TfrmManifestacaoDestinatario::lblbtnConsultarNSUClick() {
    abrirPainel(rtgConsultarNSU);
    edtConsultarNSUUltNSU->setText(qs(DmConfiguracao->ObterConfiguracao("UltimoNSU")));
}

void TfrmManifestacaoDestinatario::lblbtnConsultaChaveClick() {
    abrirPainel(rtgConsultarChave);
    edtConsultarChave->clear();
}

void TfrmManifestacaoDestinatario::lblbtnEnviarManifestacaoClick() {
    abrirPainel(rtgEnviarManifestacao);
    cbxEnviarManifestacaoTipoManifestacao->setCurrentIndex(-1);
}

void TfrmManifestacaoDestinatario::lblbtnConsultarNSUConsultarClick() {
    const std::string nsu = text::trim(edtConsultarNSUUltNSU->text().toStdString());
    if (nsu.empty())
        return;
    TLoading::Show(this, QStringLiteral("Buscando Notas..."));
    DmRegistroFiscal->BuscarNFeManifestacaoNSU(nsu);
    TLoading::Hide();
    mostrarRetorno(true);
    edtConsultarNSUUltNSU->setText(qs(DmConfiguracao->ObterConfiguracao("UltimoNSU")));
    Buscar();
}

void TfrmManifestacaoDestinatario::lblbtnConsultarChaveConsultarClick() {
    const std::string chave = text::trim(edtConsultarChave->text().toStdString());
    if (chave.empty())
        return;
    TLoading::Show(this, QStringLiteral("Buscando Nota..."));
    DmRegistroFiscal->BuscarNFeManifestacaoChave(chave);
    TLoading::Hide();
    mostrarRetorno(false);
    Buscar();
}

void TfrmManifestacaoDestinatario::lblbtnEnviarManifestacaoEnviarClick() {
    const int tipo = cbxEnviarManifestacaoTipoManifestacao->currentIndex();
    if (tipo < 0)
        return;
    const std::string chave = chaveSelecionada();
    if (chave.empty()) {
        mostrarManifestacaoDestinatario("Alerta#Selecione na lista a nota a manifestar.");
        return;
    }
    std::string justificativa;
    if (tipo == 3) {
        const QString titulo = QString::fromUtf8("Justificativa da Não Realização da Operação");
        const QString prompt = QStringLiteral("A Justificativa deve conter entre 15 e 255 caracteres");
        auto t = servicosTela().PedirTexto(this, titulo, prompt, {});
        if (!t)
            return;
        if (JustificativaCurta(t->toStdString())) {
            mostrarManifestacaoDestinatario("Alerta#<S1>", {"A justificativa informada possui menos de 15 caracteres.\rDigite novamente a "
                                    "justificativa."});
            t = servicosTela().PedirTexto(this, titulo, prompt, *t);
            if (!t || JustificativaCurta(t->toStdString())) {
                mostrarManifestacaoDestinatario("Alerta#<S1>",
                        {"A justificativa informada possui menos de 15 caracteres.\rOperação cancelada."});
                return;
            }
        }
        justificativa = JustificativaManifestacao(t->toStdString());
    }
    TLoading::Show(this, QString::fromUtf8("Enviando Manifestação..."));
    DmRegistroFiscal->EnviarNFeManifestacao(chave, cbxEnviarManifestacaoTipoManifestacao->currentText().toStdString(),
                                            justificativa);
    TLoading::Hide();
    mostrarRetorno(false);
    Buscar();
}

void TfrmManifestacaoDestinatario::lblbtnImportarNFClick() {
    const std::string chave = chaveSelecionada();
    if (chave.empty())
        return;
    const std::string xml = DmRegistroFiscal->BuscarXMLManifestacaoDestinatario("chave=" + chave);
    // Only the summary came: the whole document comes after a manifestation.
    if (text::trim(xml).empty()) {
        mostrarManifestacaoDestinatario("Alerta#O XML completo desta nota ainda não está no servidor. Envie a Ciência da Operação e consulte "
                "a nota por chave.");
        return;
    }
    const QString arquivo =
        servicosTela().SalvarArquivo(this, QStringLiteral("Salvar XML"), qs(chave + ".xml"), QStringLiteral("*.xml"));
    if (arquivo.isEmpty())
        return;
    if (!GravarXmlExportado(arquivo.toStdString(), xml)) {
        mostrarManifestacaoDestinatario("Erro#Não foi possível gravar o arquivo " + arquivo.toStdString());
        return;
    }
    std::unique_ptr<TFrmImportacaoXml> imp(CriarFormulario<TFrmImportacaoXml>(nullptr, ModoCriacao::Create));
    imp->ImportarXmlManifestacao(arquivo);
    servicosTela().ExecutarModal(imp.get());
}

} // namespace qv
