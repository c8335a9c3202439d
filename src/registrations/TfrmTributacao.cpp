#include "registrations/TfrmTributacao.h"

#include "ui_TfrmTributacao.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassTributacao.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/ValidacaoFiscal.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmConsultasFiscais.h"
#include "registrations/CamposTabela.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kItens = 73;
constexpr const char* kUnidadeTributacao = "uFrmTributacao";

constexpr auto& textoTributacao = cadastro::TextoCampo;

constexpr auto& valorTributacao = cadastro::ValorCampo;

void zerar(Dataset& t, const char* campo) {
    if (auto f = t.findField(campo); f && f->asCurrency() != Currency())
        f->setCurrency(Currency());
}

bool editandoTributacao(const Dataset& t) {
    return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert;
}

} // namespace

TfrmTributacao::TfrmTributacao(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Tributacao"), 26, QStringLiteral("Tributacao/excluido=false&"),
                    QString::fromUtf8("Cadastro Tributação"), 50, config()->OrigemIntegracaoBaseProduto.empty()},
                   std::make_unique<TDmTributacao>()),
      ui(std::make_unique<Ui::TfrmTributacao>()), DmTributacao_Item(std::make_unique<TDmTributacao_Item>()) {
    setWindowTitle(QString::fromUtf8("Tributação"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    lvwTributacao_Item = new TListView(ui->pnlListaTributacao_Item);
    lvwTributacao_Item->setObjectName(QStringLiteral("lvwTributacao_Item"));
    lvwTributacao_Item->setObjetosAparencia(lvwListagem->objetosAparencia());
    auto* l = new QVBoxLayout(ui->pnlListaTributacao_Item);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvwTributacao_Item);
    ui->pnlCabecalhoTributacao_Item->setAttribute(Qt::WA_StyledBackground);
    ui->pnlCabecalhoTributacao_Item->setStyleSheet(
        QStringLiteral("#pnlCabecalhoTributacao_Item { background: #EEEEEE; }"));

    connect(ui->btnFiscalTributacao_ItemInserir, &QPushButton::clicked, this,
            [this] { btnFiscalTributacao_ItemInserirClickClick(); });
    connect(ui->btnFiscalTributacao_ItemExcluir, &QPushButton::clicked, this,
            [this] { btnFiscalTributacao_ItemExcluirClick(); });
    connect(ui->btnNatureza_Receita_Pis_Cofins, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            LocalizarNaturezaReceita(true);
    });
    connect(ui->cbxTributacao_ItemEstado, &QComboBox::activated, this, [this] { ConfigurarModoEdicao(true); });
    connect(lvwTributacao_Item, &TListView::itemClickEx, this, [this] {
        ConfigurarModoEdicao(true);
        if (isEmInsersao || isEmEdicao)
            ConfigurarCamposTributarios();
    });

    // Leaving a code asks the validator again. The revenue nature is looked
    // up only when it or the outgoing PIS code was left, so other edits do
    // not repeat its alert.
    const auto aoSair = [this](QLineEdit* e, bool natureza) {
        cmdPadrao()->Atribuir(e, TcmdPadrao::Evento::Exit, [this, natureza](QWidget*) {
            if (!(isEmInsersao || isEmEdicao))
                return;
            if (natureza)
                LocalizarNaturezaReceita(false);
            ConfigurarCamposTributarios();
        });
    };
    for (QLineEdit* e : {ui->edtCst_Ipi, ui->edtEx_TIpi, ui->edtCst_Pis_Ent, ui->edtCst_Cofins_Ent,
                         ui->edtCst_Cofins_Sai, ui->edtCodigo_Receita_Pis, ui->edtCodigo_Receita_Cofins,
                         ui->edtTributacao_ItemCst_Icms, ui->edtTributacao_Itemcst_ICMS_Nao_Contribuinte,
                         ui->edtTributacao_ItemCBenef, ui->edtTributacao_ItemCBenef_Nao_Contribuinte})
        aoSair(e, false);
    aoSair(ui->edtCst_Pis_Sai, true);
    aoSair(ui->edtNatureza_Receita_Pis_Cofins, true);
}

TfrmTributacao::~TfrmTributacao() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

std::unique_ptr<TClassBase> TfrmTributacao::NovoObjeto() const {
    return std::make_unique<TClassTributacao>();
}

void TfrmTributacao::FormCreate() {
    TfrmCadastro::FormCreate();
    Dataset& itens = DmTributacao_Item->memTable(1);
    DmTributacao_Item->DefinirCampoMemTable(kItens, itens);
    itens.open();
    bdsPadraoAux->setDataSet(&itens);
    definirGridPadrao(kItens, lvwTributacao_Item, bdsPadraoAux, ui->pnlCabecalhoTributacao_Item, false, false, false,
                      false);
    CarregarItens(ReferenciaAtual());

    TDmMinhaEmpresa minha;
    if (minha.Buscar() && !minha.memTable(1).isEmpty()) {
        minha.memTable(1).first();
        FValidacaoFiscal = std::make_unique<TValidacaoFiscal>();
        FValidacaoFiscal->CarregarDados(textoTributacao(minha.memTable(1), "Regime"));
    }
}

void TfrmTributacao::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kItens, QStringLiteral("Tributacao_Item"), bdsPadraoAux);
}

QString TfrmTributacao::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    return tipo == QLatin1String("DateTime") ? QStringLiteral("dataCadastro") : filtroServidor;
}

void TfrmTributacao::ConfigurarModoEdicao(bool) {
    Dataset& itens = DmTributacao_Item->memTable(1);
    // The basic item keeps its state.
    ui->cbxTributacao_ItemEstado->setEnabled(!visualizando_ && itens.isActive() && !itens.isEmpty() &&
                                             !cadastro::ItemBasico(textoTributacao(itens, "status")));
    // The framework has just enabled every edit: the codes say again which rates apply.
    if (!visualizando_ && FValidacaoFiscal)
        aplicarCampos(campos_);
}

void TfrmTributacao::CarregarItens(const std::string& referencia) {
    const std::string ref = referencia.empty() ? std::string("0") : referencia;
    DmTributacao_Item->Buscar("tributacao_ref=" + std::to_string(std::atoll(ref.c_str())) + "&");
}

void TfrmTributacao::Preparar(bool Inserir, bool Alterar, bool Visualizar) {
    visualizando_ = Visualizar;
    campos_ = {};
    Dataset& itens = DmTributacao_Item->memTable(1);
    if (Inserir) {
        CarregarItens("0");
        // A new rule starts with its basic item.
        itens.edit();
        itens.fieldByName("estado").setString(cadastro::EstadoItemBasico);
        itens.fieldByName("status").setString(cadastro::StatusItemBasico);
        itens.post();
        itens.edit();
    } else {
        CarregarItens(ReferenciaAtual());
        itens.first();
        if (Alterar && !itens.isEmpty())
            itens.edit();
    }
    ConfigurarModoEdicao(!Visualizar);
    if (!Visualizar)
        ConfigurarCamposTributarios();
}

void TfrmTributacao::confirmarItem(bool editar) {
    Dataset& itens = DmTributacao_Item->memTable(1);
    ConfirmarEdicaoPendente();
    if (editandoTributacao(itens))
        itens.post();
    if (editar && itens.isActive() && !itens.isEmpty())
        itens.edit();
}

cadastro::ConfiguracaoTributaria TfrmTributacao::configuracaoAtual() {
    Dataset& itens = DmTributacao_Item->memTable(1);
    Dataset* cab = Tabela();
    cadastro::CodigosTributacao c;
    c.Cst_Icms = textoTributacao(itens, "cst_Icms");
    c.cst_ICMS_Nao_Contribuinte = textoTributacao(itens, "cst_ICMS_Nao_Contribuinte");
    if (cab != nullptr) {
        c.Cst_Ipi = textoTributacao(*cab, "cst_Ipi");
        c.Cst_Pis_Ent = textoTributacao(*cab, "cst_Pis_Ent");
        c.Cst_Pis_Sai = textoTributacao(*cab, "cst_Pis_Sai");
        c.Cst_Cofins_Ent = textoTributacao(*cab, "cst_Cofins_Ent");
        c.Cst_Cofins_Sai = textoTributacao(*cab, "cst_Cofins_Sai");
    }
    return cadastro::ConfigurarCamposTributarios(*FValidacaoFiscal, c, campos_);
}

void TfrmTributacao::aplicarCampos(const cadastro::CamposTributarios& f) {
    campos_ = f;
    Dataset& itens = DmTributacao_Item->memTable(1);
    struct Regra {
        bool ativo;
        QLineEdit* edit;
        Dataset* tabela;
        const char* campo;
    };
    Dataset* cab = Tabela();
    const Regra regras[] = {
        {f.Icms, ui->edtTributacao_ItemIcms, &itens, "icms"},
        {f.Fcp, ui->edtTributacao_ItemFcp, &itens, "fcp"},
        {f.ST, ui->edtTributacao_ItemMva, &itens, "mva"},
        {f.ST, ui->edtTributacao_ItemIcms_St, &itens, "icms_St"},
        {f.ST, ui->edtTributacao_ItemFcp_St, &itens, "fcp_St"},
        {f.ST, ui->edtTributacao_Itembase_ST_Pauta, &itens, "base_ST_Pauta"},
        {f.ST, ui->edtTributacao_Itemvalor_ST_Pauta, &itens, "valor_ST_Pauta"},
        {f.ReducaoBase, ui->edtTributacao_ItemReducaoBase, &itens, "reducaoBase"},
        {f.Diferimento, ui->edtTributacao_ItemDiferimento, &itens, "diferimento"},
        {f.icms_Nao_Contribuinte, ui->edtTributacao_Itemicms_Nao_Contribuinte, &itens, "icms_Nao_Contribuinte"},
        {f.AliquotaAproveitamento, ui->edtTributacao_ItemAliquotaAproveitamento, &itens, "aliquotaAproveitamento"},
        {f.Ipi, ui->edtIpi, cab, "ipi"},
        {f.Pis_Ent, ui->edtPis_Ent, cab, "pis_Ent"},
        {f.Pis_Sai, ui->edtPis_Sai, cab, "pis_Sai"},
        {f.Cofins_Ent, ui->edtCofins_Ent, cab, "cofins_Ent"},
        {f.Cofins_Sai, ui->edtCofins_Sai, cab, "cofins_Sai"},
    };
    for (const Regra& r : regras) {
        r.edit->setEnabled(r.ativo);
        if (!r.ativo && r.tabela != nullptr && editandoTributacao(*r.tabela))
            zerar(*r.tabela, r.campo);
    }
    ui->edtTributacao_ItemCBenef_Nao_Contribuinte->setEnabled(f.CBenef_Nao_Contribuinte);
}

bool TfrmTributacao::ConfigurarCamposTributarios() {
    if (!FValidacaoFiscal)
        return true;
    confirmarItem(true);
    PorEmEdicao();
    const cadastro::ConfiguracaoTributaria r = configuracaoAtual();
    aplicarCampos(r.campos);
    if (r.mensagem.empty())
        return true;
    TExibirMensagem::Exibir(kUnidadeTributacao, "Alerta#" + r.mensagem);
    return false;
}

QString TfrmTributacao::ValidarGravacao() {
    if (!FValidacaoFiscal)
        return {};
    confirmarItem(false);
    Dataset& itens = DmTributacao_Item->memTable(1);
    const int atual = itens.currentIndex();
    // Every state item is saved, so every one is checked, not only the one shown.
    for (itens.first(); !itens.eof(); itens.next()) {
        itens.edit();
        PorEmEdicao();
        const cadastro::ConfiguracaoTributaria r = configuracaoAtual();
        aplicarCampos(r.campos);
        const cadastro::ValoresTributacao v{valorTributacao(itens, "icms"),          valorTributacao(itens, "icms_Nao_Contribuinte"),
                                            valorTributacao(itens, "mva"),           valorTributacao(itens, "icms_St"),
                                            valorTributacao(itens, "base_ST_Pauta"), valorTributacao(itens, "reducaoBase")};
        const std::string erro = cadastro::ValidarGravacaoTributacao(r, v, textoTributacao(itens, "cst_Icms"));
        itens.post();
        if (!erro.empty()) {
            if (!r.mensagem.empty())
                TExibirMensagem::Exibir(kUnidadeTributacao, "Alerta#" + r.mensagem);
            // The item at fault stays shown.
            tbcDados->setCurrentWidget(ui->tbiTributacao_Item);
            itens.edit();
            ConfigurarModoEdicao(true);
            return QString::fromStdString(erro);
        }
    }
    if (atual >= 0)
        itens.moveTo(atual);
    if (!itens.isEmpty())
        itens.edit();
    ConfigurarCamposTributarios();
    return {};
}

void TfrmTributacao::btnFiscalTributacao_ItemInserirClickClick() {
    if (!(isEmInsersao || isEmEdicao))
        return;
    confirmarItem(false);
    Dataset& itens = DmTributacao_Item->memTable(1);
    itens.append();
    itens.fieldByName("estado").setString(cadastro::EstadoItemBasico);
    itens.fieldByName("status").setString("Ativo");
    itens.post();
    itens.edit();
    campos_ = {};
    ConfigurarModoEdicao(true);
    aplicarCampos(campos_);
    ui->cbxTributacao_ItemEstado->setFocus();
}

void TfrmTributacao::btnFiscalTributacao_ItemExcluirClick() {
    if (!(isEmInsersao || isEmEdicao))
        return;
    Dataset& itens = DmTributacao_Item->memTable(1);
    if (itens.isEmpty())
        return;
    if (cadastro::ItemBasico(textoTributacao(itens, "status"))) {
        TExibirMensagem::Exibir(kUnidadeTributacao, "Alerta#Não Permitida exclusão de item básico com o seu estado.");
        return;
    }
    const std::string ref = textoTributacao(itens, "referencia");
    if (std::atoll(ref.c_str()) > 0 && !DmTributacao_Item->Excluir(ref))
        return;
    if (editandoTributacao(itens))
        itens.cancel();
    itens.deleteRecord();
    itens.first();
    if (!itens.isEmpty())
        itens.edit();
    ConfigurarModoEdicao(true);
    ConfigurarCamposTributarios();
}

void TfrmTributacao::LocalizarNaturezaReceita(bool Mostrar) {
    Dataset* cab = Tabela();
    if (cab == nullptr)
        return;
    ConfirmarEdicaoPendente();
    const std::string codigo = text::trim(textoTributacao(*cab, "natureza_Receita_Pis_Cofins"));
    const std::string cst = text::trim(textoTributacao(*cab, "cst_Pis_Sai"));
    if (Mostrar) {
        TfrmNaturezaReceita* f = CriarFormulario<TfrmNaturezaReceita>(this, ModoCriacao::CreateSemLinkDireto);
        const bool escolheu = f->CarregarGridPadrao(!cst.empty(), true, QStringLiteral("cst"), QStringLiteral("cst"),
                                                    QString::fromStdString(cst),
                                                    QStringLiteral("Natureza Receita"), true);
        if (escolheu && f->TabelaPrincipal() && !f->TabelaPrincipal()->isEmpty())
            Escrever("natureza_Receita_Pis_Cofins",
                     QString::fromStdString(textoTributacao(*f->TabelaPrincipal(), "codigo")));
        delete f;
        return;
    }
    if (codigo.empty())
        return;
    TDmNaturezaReceita dm;
    bool achou = false;
    if (dm.Buscar("codigo=" + codigo + "&")) {
        Dataset& t = dm.memTable(1);
        for (t.first(); !t.eof() && !achou; t.next()) {
            const std::string cstNatureza = text::trim(textoTributacao(t, "cst"));
            achou = text::trim(textoTributacao(t, "codigo")) == codigo &&
                    (cst.empty() || cstNatureza.empty() || text::contains(cstNatureza, cst));
        }
    }
    if (achou)
        return;
    ui->edtCst_Pis_Ent->setFocus();
    Escrever("natureza_Receita_Pis_Cofins", QString());
    TExibirMensagem::Exibir(kUnidadeTributacao,
                            "Alerta#Código Natureza inválido ou o mesmo não corresponde ao CST informado.");
}

bool TfrmTributacao::GravarItens(std::int64_t referencia) {
    Dataset& itens = DmTributacao_Item->memTable(1);
    if (editandoTributacao(itens))
        itens.post();
    for (itens.first(); !itens.eof(); itens.next()) {
        TClassTributacao_Item o;
        CarregarObjeto(o, kItens, bdsPadraoAux);
        o.Tributacao_Ref = static_cast<std::int32_t>(referencia);
        if (text::trim(o.Status).empty())
            o.Status = "Ativo";
        // An insert writes the new key into the row, so a retry alters it.
        const bool ok = o.Referencia <= 0 ? DmTributacao_Item->Incluir(o) : DmTributacao_Item->Alterar(o);
        if (!ok)
            return false;
    }
    return true;
}


} // namespace qv
