#include "registrations/TfrmTipoDocumento.h"

#include "ui_TfrmTipoDocumento.h"

#include "app/Controles.h"
#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmFinanceiros.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasCadastro.h"
#include "registrations/TfrmBanco.h"
#include "registrations/TfrmGrupoFechamento.h"
#include "registrations/TfrmPlanoContas.h"

#include <QKeyEvent>

namespace qv {
namespace {

constexpr const char* kFaturamentoLocal = "Faturamento no Local";

int itemPorInicio(const QComboBox* cbx, const QString& codigo, int n) {
    for (int i = 0; i < cbx->count(); ++i)
        if (cbx->itemText(i).left(n) == codigo)
            return i;
    return -1;
}

} // namespace

TfrmTipoDocumento::TfrmTipoDocumento(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("TipoDocumento"), 23, QStringLiteral("TipoDocumento/excluido=false&"),
                    QStringLiteral("Cadastro Forma de Pagamento")},
                   std::make_unique<TDmTipoDocumento>()),
      ui(std::make_unique<Ui::TfrmTipoDocumento>()) {
    setWindowTitle(QStringLiteral("Formas de Pagamento"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    AtribuirMascaraCnpj(ui->edtcnpj_Credenciadora);
    cmdPadrao()->AtribuirTecla(ui->cbxformaPgtoNFe, TcmdPadrao::Evento::KeyDown, &TcmdPadrao::cbxBloqueioKeyDown);
    connect(ui->cbxformaPgtoNFe, &QComboBox::currentIndexChanged, this, [this] {
        if (!posicionando_)
            cbxformaPgtoNFeChange();
    });
    connect(ui->cbxtipoIntegracaoCartao, &QComboBox::currentIndexChanged, this, [this] {
        if (!posicionando_)
            cbxtipoIntegracaoCartaoChange();
    });
    connect(ui->cbxbandeiraOperadora, &QComboBox::currentIndexChanged, this, [this] {
        if (!posicionando_)
            cbxbandeiraOperadoraChange();
    });

    auto ligar = [this](QLineEdit* edt, QAbstractButton* botao, const char* mensagem, auto criar,
                        const char* ref, const char* desc) {
        BuscaVinculada b;
        b.mensagem = QString::fromUtf8(mensagem);
        b.edtCodigo = edt;
        b.criar = criar;
        b.campos = {{QStringLiteral("referencia"), QLatin1String(ref)},
                    {QStringLiteral("descricao"), QLatin1String(desc)}};
        return &LigarBusca(std::move(b), botao);
    };
    banco_ = ligar(ui->edtBanco_Ref, ui->SearchEditButton2, "Banco", [](QWidget* dono) -> TfrmGridPadrao* {
        return CriarFormulario<TfrmBanco>(dono, ModoCriacao::CreateSemLinkDireto);
    }, "banco_Ref", "descricao_Banco");
    planoContas_ = ligar(ui->edtPlanoContas_Ref, ui->SearchEditButton1, "Classificação",
                         [](QWidget* dono) -> TfrmGridPadrao* {
                             return CriarFormulario<TfrmPlanoContas>(dono, ModoCriacao::CreateSemLinkDireto);
                         },
                         "planoContas_Ref", "descricao_PlanoContas");
    grupo_ = ligar(ui->edtGrupoFechamento_Ref, ui->btnEditGrupoFechamento_Ref, "Grupo Fechamento",
                   [](QWidget* dono) -> TfrmGridPadrao* {
                       return CriarFormulario<TfrmGrupoFechamento>(dono, ModoCriacao::CreateSemLinkDireto);
                   },
                   "grupoFechamento_Ref", "descricao_GrupoFechamento");
    // Tab in the bank code looks the bank up as well.
    cmdPadrao()->AtribuirTecla(ui->edtBanco_Ref, TcmdPadrao::Evento::KeyUp, [this](QWidget*, QKeyEvent* k) {
        if (k->key() == Qt::Key_Tab && (isEmInsersao || isEmEdicao))
            CarregarBanco(false);
        return false;
    });
}

TfrmTipoDocumento::~TfrmTipoDocumento() = default;

std::unique_ptr<TClassBase> TfrmTipoDocumento::NovoObjeto() const {
    return std::make_unique<TClassTipoDocumento>();
}

bool TfrmTipoDocumento::CarregarBanco(bool Mostrar) {
    return CarregarVinculo(*banco_, Mostrar);
}

bool TfrmTipoDocumento::CarregarPlanoContas(bool Mostrar) {
    return CarregarVinculo(*planoContas_, Mostrar);
}

bool TfrmTipoDocumento::CarregarGrupoFechamento(bool Mostrar) {
    return CarregarVinculo(*grupo_, Mostrar);
}

void TfrmTipoDocumento::Preparar(bool Inserir, bool, bool) {
    if (Inserir || Valor("keyGatewayECommerce").trimmed().isEmpty())
        Escrever("keyGatewayECommerce", QString::fromUtf8(kFaturamentoLocal));
    PosicionarCombosPagamento();
}

void TfrmTipoDocumento::PosicionarCombosPagamento() {
    posicionando_ = true;
    const int forma = itemPorInicio(ui->cbxformaPgtoNFe, Valor("forma_Pgto_NFe"), 2);
    ui->cbxformaPgtoNFe->setCurrentIndex(forma >= 0 ? forma : 0);
    const QString tipo = Valor("tipo_Integracao_Cartao");
    ui->cbxtipoIntegracaoCartao->setCurrentIndex(tipo.isEmpty() ? -1 : itemPorInicio(ui->cbxtipoIntegracaoCartao, tipo, 1));
    const int bandeira = itemPorInicio(ui->cbxbandeiraOperadora, Valor("bandeira_Operadora"), 2);
    ui->cbxbandeiraOperadora->setCurrentIndex(bandeira >= 0 ? bandeira : 0);
    posicionando_ = false;
    cbxformaPgtoNFeChange();
}

void TfrmTipoDocumento::cbxformaPgtoNFeChange() {
    const QString codigo = ui->cbxformaPgtoNFe->currentText().left(2);
    if (Editando())
        Escrever("forma_Pgto_NFe", codigo);
    const bool cartao = cadastro::FormaExigeCartao(codigo.toStdString());
    ui->gbxCartao->setEnabled(cartao);
    ui->gbxCartao->setTitle(QString::fromUtf8(cartao ? "Dados Cartão Crédito/Débito *" : "Dados Cartão Crédito/Débito"));
    SetTag(ui->cbxtipoIntegracaoCartao, cartao ? 1 : 0);
    SetTag(ui->edtcnpj_Credenciadora, cartao ? 1 : 0);
    if (!cartao) {
        posicionando_ = true;
        ui->cbxtipoIntegracaoCartao->setCurrentIndex(-1);
        ui->cbxbandeiraOperadora->setCurrentIndex(0);
        posicionando_ = false;
        ui->edtcnpj_Credenciadora->clear();
        if (Editando()) {
            Escrever("tipo_Integracao_Cartao", QString());
            Escrever("bandeira_Operadora", ui->cbxbandeiraOperadora->currentText().left(2));
            Escrever("cnpj_Credenciadora", QString());
        }
    }
    cbxtipoIntegracaoCartaoChange();
}

void TfrmTipoDocumento::cbxtipoIntegracaoCartaoChange() {
    const QString tipo = ui->cbxtipoIntegracaoCartao->currentText().left(1);
    if (Editando())
        Escrever("tipo_Integracao_Cartao", tipo);
    SetTag(ui->edtcnpj_Credenciadora, cadastro::IntegracaoExigeCnpj(tipo.toStdString()) ? 1 : 0);
}

void TfrmTipoDocumento::cbxbandeiraOperadoraChange() {
    if (Editando())
        Escrever("bandeira_Operadora", ui->cbxbandeiraOperadora->currentText().left(2));
}

} // namespace qv
