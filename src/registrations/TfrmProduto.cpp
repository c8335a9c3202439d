#include "registrations/TfrmProduto.h"

#include "ui_TfrmProduto.h"

#include "app/TBindSource.h"
#include "app/TfrmDepartamento.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/ValidacaoFiscal.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmProduto.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasProduto.h"
#include "registrations/TfrmConsultasFiscais.h"
#include "registrations/CamposTabela.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace qv {
namespace {

constexpr int kProduto = 17;
constexpr int kTributacao = 26;
constexpr const char* kUnidade = "uFrmProduto";
constexpr const char* kSpedPadrao = "00 - Mercadoria para Revenda (Venda)";

constexpr auto& texto = cadastro::TextoCampo;

constexpr auto& valor = cadastro::ValorCampo;

} // namespace

TfrmProduto::TfrmProduto(QWidget* owner, ModoCriacao modo, std::string edicao)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Produto"), kProduto, QStringLiteral("Produto/excluido=false&"),
                    QStringLiteral("Cadastro Produtos"), 50, config()->OrigemIntegracaoBaseProduto.empty()},
                   std::make_unique<TDmProduto>()),
      ui(std::make_unique<Ui::TfrmProduto>()), DmProdutoValidaCodigoBarras(std::make_unique<TDmProduto>()),
      DmTributacao(std::make_unique<TDmTributacao>()), edicao_(std::move(edicao)) {
    setWindowTitle(QStringLiteral("Produtos"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);
    ui->cbxTipoProduto->setVisible(false);
    ui->edtMargemPreco->setReadOnly(true);
    ui->edtEstoque->setReadOnly(true);
    ui->edtEstoque_Inventario->setReadOnly(true);
    // The tax rule is chosen with the arrow keys or the list only.
    cmdPadrao()->AtribuirTecla(ui->cbxTributacao, TcmdPadrao::Evento::KeyDown, &TcmdPadrao::cbxBloqueioKeyDown);
    connect(ui->cbxTributacao, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregandoTributacoes_)
            SelecionarTributacao();
    });
    // The item's code and name are at the start of its text: show that part.
    connect(ui->cbxTipoItemSped, &QComboBox::editTextChanged, this, [this] {
        if (!ui->cbxTipoItemSped->hasFocus())
            ui->cbxTipoItemSped->lineEdit()->setCursorPosition(0);
    });
    connect(ui->cbxTipoItemSped, &QComboBox::activated, this, [this] {
        cmdPadrao()->ConfirmarEdicao(ui->cbxTipoItemSped);
        AjustarTipoProduto();
    });
    for (QLineEdit* e : {ui->edtCodigoBarras, ui->edtEstoque_Minimo, ui->edtEspecificacaoGeral})
        cmdPadrao()->Atribuir(e, TcmdPadrao::Evento::Exit, [this](QWidget*) {
            if (isEmInsersao || isEmEdicao)
                edtCodigoBarrasExit();
        });
    connect(ui->btnNcm, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            LocalizarNcm();
    });
    connect(ui->btnCest, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            LocalizarCest();
    });
    // Department: the edit shows the department's description.
    BuscaVinculada d;
    d.mensagem = QStringLiteral("Departamento");
    d.edtCodigo = ui->edtDepartamento;
    d.criar = [](QWidget* dono) -> TfrmGridPadrao* {
        return CriarFormulario<TfrmDepartamento>(dono, ModoCriacao::CreateSemLinkDireto);
    };
    d.aoEscolher = [this](Dataset& escolhido) {
        const std::string nova = texto(escolhido, "descricao");
        const std::string atual = Valor("departamento").toStdString();
        if (!text::trim(atual).empty() && atual != nova)
            if (auto f = Tabela()->findField("alterouDepartamento"))
                f->setBoolean(true);
        Escrever("departamento", QString::fromStdString(nova));
    };
    LigarBusca(std::move(d), ui->btnDepartamento);
    // Lookups for the complements, substitute and the side actions come with
    // their screens; the buttons say so meanwhile.
    for (QPushButton* b : {ui->btnCarregarImagem, ui->btnExcluirImagem, ui->lblInserirComplemento,
                           ui->lblbtnExcluirComplemento, ui->btnProduto_Ref_Substituto})
        connect(b, &QPushButton::clicked, this, [] {
            TExibirMensagem::Exibir(kUnidade, "Alerta#Função ainda não disponível nesta versão.");
        });
}

TfrmProduto::~TfrmProduto() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

std::unique_ptr<TClassBase> TfrmProduto::NovoObjeto() const {
    return std::make_unique<TClassProduto>();
}

bool TfrmProduto::fiscalOpcional() const {
    return cadastro::FiscalOpcional(config()->PermitirProdutoSemDadosFiscais);
}

void TfrmProduto::FormCreate() {
    TfrmCadastro::FormCreate();
    Dataset& regras = DmTributacao->memTable(1);
    DmTributacao->DefinirCampoMemTable(kTributacao, regras);
    regras.open();
    bdsPadraoAux->setDataSet(&regras);

    TDmMinhaEmpresa minha;
    if (minha.Buscar() && !minha.memTable(1).isEmpty()) {
        minha.memTable(1).first();
        uf_ = text::upper(text::trim(texto(minha.memTable(1), "Uf")));
        FValidacaoFiscal = std::make_unique<TValidacaoFiscal>();
        FValidacaoFiscal->CarregarDados(texto(minha.memTable(1), "Regime"));
    }
    if (fiscalOpcional()) {
        ui->edtNcm->setProperty("Tag", 0);
        ui->cbxTributacao->setProperty("Tag", 0);
    }
    ui->gbxPrecoSugerido->setVisible(config()->ExibirPrecoSugerido);
    aplicarEdicao();
}

void TfrmProduto::aplicarEdicao() {
    if (edicao_ != "VX" && edicao_ != "HV")
        return;
    ui->gbxPrecoSugerido->setVisible(false);
    if (edicao_ != "HV")
        return;
    tbcDados->removeTab(tbcDados->indexOf(ui->tbiTributario));
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->edtean, ui->lbl_edtean, ui->edtean_Tributado, ui->lbl_edtean_Tributado, ui->cbxTipoItemSped,
             ui->lbl_cbxTipoItemSped, ui->edtEstoque, ui->lbl_edtEstoque, ui->edtEstoque_Inventario,
             ui->lbl_edtEstoque_Inventario, ui->edtEstoque_Minimo, ui->lbl_edtEstoque_Minimo, ui->edtDiasValidade,
             ui->lbl_edtDiasValidade, ui->gbxSubstituto, ui->gbxComplementos, ui->edtComposicao,
             ui->lbl_edtComposicao})
        w->setVisible(false);
}

void TfrmProduto::ConfigurarModoEdicao(bool) {
    // A price table sets the sale price.
    ui->edtVenda->setEnabled(Valor("tabelaProduto_Ref").toLongLong() <= 0);
    ui->edtUltimoReajustePreco->setEnabled(false);
    if (edicao_ == "HV")
        ui->chkApresentaECommerce->setEnabled(false);
}

void TfrmProduto::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kTributacao, QStringLiteral("Tributario"), bdsPadraoAux);
    // After the binding, whose money edits format themselves on exit: the
    // margin follows the formatted price.
    for (QLineEdit* e : {ui->edtCusto, ui->edtVenda})
        cmdPadrao()->Atribuir(e, TcmdPadrao::Evento::Exit, [this](QWidget* w) {
            TcmdPadrao::edtCurrencyExit(w);
            if (isEmInsersao || isEmEdicao)
                CalcularMargemPreco();
        });
}

QString TfrmProduto::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    return tipo == QLatin1String("DateTime") ? QStringLiteral("dataCadastro") : filtroServidor;
}

void TfrmProduto::Preparar(bool Inserir, bool, bool) {
    if (Inserir) {
        Escrever("tipoProduto", QStringLiteral("Venda"));
        Escrever("tipoItemSped", QString::fromUtf8(kSpedPadrao));
    } else {
        if (Valor("tipoProduto").trimmed().isEmpty())
            Escrever("tipoProduto", QStringLiteral("Venda"));
        if (Valor("tipoItemSped").trimmed().isEmpty())
            Escrever("tipoItemSped", QString::fromUtf8(kSpedPadrao));
    }
    CarregarTributacoes();
    ConfigurarModoEdicao(true);
    AjustarTipoProduto();
}

void TfrmProduto::CarregarTributacoes() {
    carregandoTributacoes_ = true;
    ui->cbxTributacao->clear();
    Dataset& regras = DmTributacao->memTable(1);
    if (!DmTributacao->Buscar("uf=" + uf_ + "&"))
        regras.emptyDataset();
    const std::string escolhida = Valor("tributacao_Ref").toStdString();
    int indice = regras.isEmpty() ? -1 : 0;
    int i = 0;
    for (regras.first(); !regras.eof(); regras.next(), ++i) {
        const std::string ref = texto(regras, "referencia");
        ui->cbxTributacao->addItem(QString::fromStdString(ref + " : " + texto(regras, "descricao")));
        if (ref == escolhida)
            indice = i;
    }
    ui->cbxTributacao->setCurrentIndex(indice);
    carregandoTributacoes_ = false;
    SelecionarTributacao();
}

void TfrmProduto::SelecionarTributacao() {
    Dataset& regras = DmTributacao->memTable(1);
    if (ui->cbxTributacao->currentIndex() < 0 || regras.isEmpty())
        return;
    const std::string ref = text::trim(ui->cbxTributacao->currentText().section(QLatin1Char(':'), 0, 0).toStdString());
    for (regras.first(); !regras.eof(); regras.next())
        if (texto(regras, "referencia") == ref)
            return;
}

void TfrmProduto::AjustarTipoProduto() {
    Dataset* t = Tabela();
    if (t == nullptr || !t->isActive())
        return;
    const cadastro::TipoProduto tipo = cadastro::TipoProdutoDoSped(Valor("tipoItemSped").toStdString());
    Escrever("tipoProduto", QString::fromStdString(tipo.tipo));
    ui->cbxTipoProduto->setCurrentIndex(tipo.indice);
}

void TfrmProduto::CalcularMargemPreco() {
    Dataset* t = Tabela();
    if (t == nullptr)
        return;
    ConfirmarEdicaoPendente();
    if (auto m = cadastro::CalcularMargemPreco(valor(*t, "custo"), valor(*t, "venda"))) {
        PorEmEdicao();
        t->fieldByName("margemPreco").setCurrency(*m);
    }
}

void TfrmProduto::edtCodigoBarrasExit() {
    const std::string codigo = text::trim(ui->edtCodigoBarras->text().toStdString());
    if (codigo.empty())
        return;
    if (!DmProdutoValidaCodigoBarras->Buscar("codigobarras=" + codigo + "&"))
        return;
    Dataset& t = DmProdutoValidaCodigoBarras->memTable(1);
    // The record's own key, not the edit: a new record has none yet.
    const std::string proprio = text::trim(Valor("referencia").toStdString());

    for (t.first(); !t.eof(); t.next()) {
        if (text::trim(texto(t, "codigoBarras")) != codigo || texto(t, "referencia") == proprio)
            continue;
        TExibirMensagem::Exibir(kUnidade, "Alerta#Código de Barras não pode ser duplicado. Produto : " +
                                              texto(t, "referencia") + ".");
        Escrever("codigoBarras", QString());
        return;
    }
}

void TfrmProduto::LocalizarNcm() {
    if (frmNcmApoio == nullptr)
        frmNcmApoio = CriarFormulario<TfrmNcm>(this, ModoCriacao::CreateSemLinkDireto);
    if (frmNcmApoio->CarregarGridPadrao(false, true, QStringLiteral("codigo"), QStringLiteral("codigo"),
                                        ui->edtNcm->text().trimmed(), QStringLiteral("NCM"), true) &&
        frmNcmApoio->TabelaPrincipal() && !frmNcmApoio->TabelaPrincipal()->isEmpty())
        Escrever("ncm", QString::fromStdString(texto(*frmNcmApoio->TabelaPrincipal(), "codigo")));
}

void TfrmProduto::LocalizarCest() {
    if (frmCestApoio == nullptr)
        frmCestApoio = CriarFormulario<TfrmCest>(this, ModoCriacao::CreateSemLinkDireto);
    // The CEST codes of the product's NCM.
    if (frmCestApoio->CarregarGridPadrao(true, true, QStringLiteral("ncm"), QStringLiteral("ncm"),
                                         ui->edtNcm->text().trimmed(), QStringLiteral("CEST"), true) &&
        frmCestApoio->TabelaPrincipal() && !frmCestApoio->TabelaPrincipal()->isEmpty())
        Escrever("cest", QString::fromStdString(texto(*frmCestApoio->TabelaPrincipal(), "codigo")));
}

QString TfrmProduto::ValidarGravacao() {
    AjustarTipoProduto();
    Dataset* t = Tabela();
    if (t == nullptr)
        return {};
    Dataset& regras = DmTributacao->memTable(1);
    cadastro::DadosProduto p;
    p.Cst_Icms = ui->cbxTributacao->currentIndex() >= 0 ? texto(regras, "cst_Icms") : std::string();
    p.Cest = texto(*t, "cest");
    p.Ncm = texto(*t, "ncm");
    p.ean = texto(*t, "ean");
    p.ean_Tributado = texto(*t, "ean_Tributado");
    p.codigo_ANP = texto(*t, "codigo_ANP");
    p.percentual_GLP_Petroleo = valor(*t, "percentual_GLP_Petroleo");
    p.percentual_GLP_GN_Nacional = valor(*t, "percentual_GLP_GN_Nacional");
    p.percentual_GLP_GN_Importado = valor(*t, "percentual_GLP_GN_Importado");
    p.valor_KG_GLP = valor(*t, "valor_KG_GLP");
    p.BC_ST_Ret = valor(*t, "BC_ST_Ret");
    p.ICMS_ST_Ret = valor(*t, "ICMS_ST_Ret");
    p.ICMS_Substituto = valor(*t, "ICMS_Substituto");
    p.Custo = valor(*t, "custo");
    p.Venda = valor(*t, "venda");
    // A code is registered when the table's search brings it back whole.
    const auto existe = [](auto& dm, const std::string& filtro, const std::string& codigo) {
        if (!dm.Buscar(filtro + codigo + "&"))
            return false;
        Dataset& l = dm.memTable(1);
        for (l.first(); !l.eof(); l.next())
            if (text::trim(texto(l, "codigo")) == codigo)
                return true;
        return false;
    };
    const cadastro::ExisteCodigo ncm = [&](const std::string& codigo) {
        TDmNcm dm;
        return existe(dm, "codigo=", codigo);
    };
    const cadastro::ExisteCodigo cest = [&](const std::string& codigo) {
        TDmCest dm;
        return existe(dm, "cest=", codigo);
    };
    const cadastro::ChecagemProduto r = cadastro::ValidarGravacaoProduto(
        p, FValidacaoFiscal.get(), fiscalOpcional(), edicao_, ncm, cest);
    if (!r.alerta.empty())
        TExibirMensagem::Exibir(kUnidade, "Alerta#" + r.alerta);
    return QString::fromStdString(r.mensagem);
}

bool TfrmProduto::Incluir(TClassBase& objeto) {
    return static_cast<TDmProduto&>(Modulo()).Incluir(static_cast<TClassProduto&>(objeto));
}

bool TfrmProduto::Alterar(TClassBase& objeto) {
    return static_cast<TDmProduto&>(Modulo()).Alterar(static_cast<TClassProduto&>(objeto));
}

bool TfrmProduto::Excluir(const std::string& referencia) {
    return static_cast<TDmProduto&>(Modulo()).Excluir(referencia);
}

bool TfrmProduto::GravarInclusao() {
    VerificarComunicacao();
    Dataset& regras = DmTributacao->memTable(1);
    if (ui->cbxTributacao->currentIndex() >= 0 && !regras.isEmpty())
        Escrever("tributacao_Ref", QString::fromStdString(texto(regras, "referencia")));
    TClassProduto o;
    CarregarObjeto(o, kProduto, bdsPadrao);
    o.ReferenciaLocal = Modulo().RetornarReferenciaLocal();
    return Incluir(o);
}

bool TfrmProduto::GravarAlteracao() {
    VerificarComunicacao();
    Dataset& regras = DmTributacao->memTable(1);
    if (ui->cbxTributacao->currentIndex() >= 0 && !regras.isEmpty())
        Escrever("tributacao_Ref", QString::fromStdString(texto(regras, "referencia")));
    TClassProduto o;
    CarregarObjeto(o, kProduto, bdsPadrao);
    return Alterar(o);
}

} // namespace qv
