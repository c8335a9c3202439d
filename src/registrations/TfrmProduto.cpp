#include "registrations/TfrmProduto.h"

#include "ui_TfrmProduto.h"

#include "app/TBindSource.h"
#include "app/ServicosTela.h"
#include "app/TListView.h"
#include "app/TLoading.h"
#include "app/TfrmDepartamento.h"
#include "app/TfrmPrincipal.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/ValidacaoFiscal.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmProduto.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/PrecoSugeridoXml.h"
#include "registrations/RegrasProduto.h"
#include "registrations/TfrmKitProduto.h"
#include "registrations/TfrmListaApoio.h"
#include "registrations/TfrmListaCompra.h"
#include "registrations/TfrmMovimentacaoProduto.h"
#include "registrations/TfrmProdutoSerie.h"
#include "registrations/TfrmTabelaProduto.h"
#include "registrations/TfrmConsultasFiscais.h"
#include "registrations/CamposTabela.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace qv {
namespace {

constexpr int kProduto = 17;
constexpr int kTributacao = 26;
constexpr int kImagem = 45;
constexpr int kComplemento = 105;
// The largest picture file taken (its PNG may come out larger).
constexpr std::uintmax_t kMaxImagem = 102400;
constexpr const char* kUnidadeProduto = "uFrmProduto";
constexpr const char* kSpedPadrao = "00 - Mercadoria para Revenda (Venda)";

constexpr auto& textoProduto = cadastro::TextoCampo;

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
        const std::string nova = textoProduto(escolhido, "descricao");
        const std::string atual = Valor("departamento").toStdString();
        if (!text::trim(atual).empty() && atual != nova)
            if (auto f = Tabela()->findField("alterouDepartamento"))
                f->setBoolean(true);
        Escrever("departamento", QString::fromStdString(nova));
    };
    LigarBusca(std::move(d), ui->btnDepartamento);
    // Complements (slot 10) listed under their group; the picture (slot 3).
    lvwComplementos = new TListView(ui->pnlListaComplementos);
    lvwComplementos->setObjectName(QStringLiteral("lvwComplementos"));
    lvwComplementos->setObjetosAparencia(lvwListagem->objetosAparencia());
    auto* lc = new QVBoxLayout(ui->pnlListaComplementos);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(lvwComplementos);
    Dataset& complementos = Modulo().memTable(10);
    Modulo().DefinirCampoMemTable(kComplemento, complementos);
    complementos.open();
    bdsPadraoB->setDataSet(&complementos);
    definirGridPadrao(kComplemento, lvwComplementos, bdsPadraoB, ui->pnlCabecalhoAux, false, false, false, false);
    lvwComplementos->setVisible(true);
    Dataset& imagens = Modulo().memTable(3);
    Modulo().DefinirCampoMemTable(kImagem, imagens);
    imagens.open();
    bdsPadraoA->setDataSet(&imagens);

    connect(ui->btnCarregarImagem, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            btnCarregarImagemClick();
    });
    connect(ui->btnExcluirImagem, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            btnExcluirImagemClick();
    });
    connect(ui->lblInserirComplemento, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            lblInserirComplementoClick();
    });
    connect(ui->lblbtnExcluirComplemento, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            lblbtnExcluirComplementoClick();
    });
    connect(ui->btnProduto_Ref_Substituto, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            LocalizarProdutoSubstituto(true);
    });
    cmdPadrao()->Atribuir(ui->edtProduto_Ref_Substituto, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if (isEmInsersao || isEmEdicao)
            LocalizarProdutoSubstituto(false);
    });
    connect(ui->edtProduto_Ref_Substituto, &QLineEdit::returnPressed, this,
            [this] { ui->edtQuantidade_Substituto->setFocus(); });
    montarAcessorio();
}

TfrmProduto::~TfrmProduto() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
    bdsPadraoA->setDataSet(nullptr);
    bdsPadraoB->setDataSet(nullptr);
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
        uf_ = text::upper(text::trim(textoProduto(minha.memTable(1), "Uf")));
        FValidacaoFiscal = std::make_unique<TValidacaoFiscal>();
        FValidacaoFiscal->CarregarDados(textoProduto(minha.memTable(1), "Regime"));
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

void TfrmProduto::ConfigurarModoEdicao(bool SomenteVisualizar) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui->btnCarregarImagem, ui->btnExcluirImagem,
                                                      ui->lblInserirComplemento, ui->lblbtnExcluirComplemento,
                                                      ui->btnProduto_Ref_Substituto})
        w->setEnabled(!SomenteVisualizar);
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

void TfrmProduto::Preparar(bool Inserir, bool, bool Visualizar) {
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
    // A new product starts with empty lists, whatever was viewed before.
    const std::string chave = Inserir ? std::string("0") : ReferenciaAtual();
    CarregarImagens("refProduto=" + (chave.empty() ? std::string("0") : chave) + "&");
    static_cast<TDmProduto&>(Modulo()).BuscarComplemento("produtoref=" + (chave.empty() ? std::string("0") : chave) +
                                                         "&");
    // Again for the row just read (its price table decides the sale price
    // edit), in the mode being opened.
    ConfigurarModoEdicao(Visualizar);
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
        const std::string ref = textoProduto(regras, "referencia");
        ui->cbxTributacao->addItem(QString::fromStdString(ref + " : " + textoProduto(regras, "descricao")));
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
        if (textoProduto(regras, "referencia") == ref)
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
        if (text::trim(textoProduto(t, "codigoBarras")) != codigo || textoProduto(t, "referencia") == proprio)
            continue;
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Código de Barras não pode ser duplicado. Produto : " +
                                              textoProduto(t, "referencia") + ".");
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
        Escrever("ncm", QString::fromStdString(textoProduto(*frmNcmApoio->TabelaPrincipal(), "codigo")));
}

void TfrmProduto::LocalizarCest() {
    if (frmCestApoio == nullptr)
        frmCestApoio = CriarFormulario<TfrmCest>(this, ModoCriacao::CreateSemLinkDireto);
    // The CEST codes of the product's NCM.
    if (frmCestApoio->CarregarGridPadrao(true, true, QStringLiteral("ncm"), QStringLiteral("ncm"),
                                         ui->edtNcm->text().trimmed(), QStringLiteral("CEST"), true) &&
        frmCestApoio->TabelaPrincipal() && !frmCestApoio->TabelaPrincipal()->isEmpty())
        Escrever("cest", QString::fromStdString(textoProduto(*frmCestApoio->TabelaPrincipal(), "codigo")));
}

QString TfrmProduto::ValidarGravacao() {
    AjustarTipoProduto();
    Dataset* t = Tabela();
    if (t == nullptr)
        return {};
    Dataset& regras = DmTributacao->memTable(1);
    cadastro::DadosProduto p;
    p.Cst_Icms = ui->cbxTributacao->currentIndex() >= 0 ? textoProduto(regras, "cst_Icms") : std::string();
    p.Cest = textoProduto(*t, "cest");
    p.Ncm = textoProduto(*t, "ncm");
    p.ean = textoProduto(*t, "ean");
    p.ean_Tributado = textoProduto(*t, "ean_Tributado");
    p.codigo_ANP = textoProduto(*t, "codigo_ANP");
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
            if (text::trim(textoProduto(l, "codigo")) == codigo)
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
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#" + r.alerta);
    return QString::fromStdString(r.mensagem);
}

bool TfrmProduto::Incluir(TClassBase& objeto) {
    auto& p = static_cast<TClassProduto&>(objeto);
    // The insert's own key: a retry after a lost reply finds the product made.
    p.ReferenciaLocal = Modulo().RetornarReferenciaLocal();
    return static_cast<TDmProduto&>(Modulo()).Incluir(p);
}

bool TfrmProduto::Alterar(TClassBase& objeto) {
    return static_cast<TDmProduto&>(Modulo()).Alterar(static_cast<TClassProduto&>(objeto));
}

bool TfrmProduto::Excluir(const std::string& referencia) {
    return static_cast<TDmProduto&>(Modulo()).Excluir(referencia);
}

bool TfrmProduto::GravarInclusao() {
    Dataset& regras = DmTributacao->memTable(1);
    if (ui->cbxTributacao->currentIndex() >= 0 && !regras.isEmpty())
        Escrever("tributacao_Ref", QString::fromStdString(textoProduto(regras, "referencia")));
    return TfrmCadastro::GravarInclusao();
}

bool TfrmProduto::GravarAlteracao() {
    Dataset& regras = DmTributacao->memTable(1);
    if (ui->cbxTributacao->currentIndex() >= 0 && !regras.isEmpty())
        Escrever("tributacao_Ref", QString::fromStdString(textoProduto(regras, "referencia")));
    return TfrmCadastro::GravarAlteracao();
}

bool TfrmProduto::GravarItens(std::int64_t referencia) {
    // Pictures, then complements; a failure of either is a failed save (the
    // product itself is kept: saving again alters it).
    if (!GravarImagens(static_cast<std::int32_t>(referencia)))
        return false;
    return GravarComplementos(static_cast<std::int32_t>(referencia), Valor("status").toStdString());
}

// ---- pictures ----

Dataset& TfrmProduto::Imagens() const {
    return Modulo().memTable(3);
}

Dataset& TfrmProduto::Complementos() const {
    return Modulo().memTable(10);
}

void TfrmProduto::CarregarImagens(const std::string& filtro) {
    Dataset& t = Imagens();
    try {
        if (!static_cast<TDmProduto&>(Modulo()).BuscarImagens(filtro))
            t.emptyDataset();
    } catch (const std::exception&) {
        t.emptyDataset();
    }
    // Rows without a picture are not listed.
    for (t.first(); !t.eof();) {
        auto f = t.findField("imagem");
        if (!f || f->asBytes().empty())
            t.deleteRecord();
        else
            t.next();
    }
    t.first();
    mostrarImagem();
}

bool TfrmProduto::TemImagem() const {
    return Imagens().isActive() && !Imagens().isEmpty();
}

void TfrmProduto::mostrarImagem() {
    QPixmap pm;
    if (TemImagem()) {
        const std::string& bytes = Imagens().fieldByName("imagem").asBytes();
        pm.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
    }
    if (pm.isNull()) {
        ui->imgProduto->setPixmap(QPixmap());
        ui->imgProduto->setText(QStringLiteral("Sem imagem"));
    } else {
        ui->imgProduto->setPixmap(pm.scaled(ui->imgProduto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TfrmProduto::btnCarregarImagemClick() {
    if (TemImagem()) {
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Permitido somente uma imagem por produto. Exclua a imagem atual "
                                          "antes de incluir uma nova.");
        return;
    }
    QStringList filtros;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        filtros << QStringLiteral("*.") + QString::fromLatin1(f);
    const std::string arquivo =
        servicosTela()
            .EscolherArquivo(this, QStringLiteral("Imagem do produto"),
                             QStringLiteral("Imagens (") + filtros.join(QLatin1Char(' ')) + QLatin1Char(')'))
            .toStdString();
    if (!arquivo.empty())
        AdicionarImagem(arquivo);
}

void TfrmProduto::AdicionarImagem(const std::string& arquivo) {
    std::error_code ec;
    const std::uintmax_t tamanho = std::filesystem::file_size(arquivo, ec);
    if (ec) {
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Não foi possível ler a imagem escolhida.");
        return;
    }
    if (tamanho > kMaxImagem) {
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Não é possível adicionar imagem com mais de <S1>", {"100 kb"});
        return;
    }
    QImage imagem(QString::fromStdString(arquivo));
    if (imagem.isNull()) {
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Não foi possível ler a imagem escolhida.");
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    Dataset& t = Imagens();
    if (t.state() == DatasetState::Edit || t.state() == DatasetState::Insert)
        t.post();
    t.append();
    t.fieldByName("referencia").setInteger(0);
    t.fieldByName("refProduto").setInteger(Valor("referencia").toLongLong());
    t.fieldByName("imagem").setValue(FieldValue(std::string(png.constData(), static_cast<std::size_t>(png.size()))));
    t.post();
    mostrarImagem();
}

void TfrmProduto::btnExcluirImagemClick() {
    if (!TemImagem()) {
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Selecione uma imagem para excluir");
        return;
    }
    if (TExibirMensagem::Exibir(kUnidadeProduto, "Confirma#Deseja realmente excluir a imagem selecionada ?") != 6)
        return;
    Dataset& t = Imagens();
    const std::int32_t ref = t.fieldByName("referencia").isNull() ? 0 : t.fieldByName("referencia").asInteger();
    // A picture never saved is only taken off the list.
    if (ref > 0 && !static_cast<TDmProduto&>(Modulo()).ExcluirImagens(std::to_string(ref)))
        return;
    t.deleteRecord();
    mostrarImagem();
}

bool TfrmProduto::GravarImagens(std::int32_t refProduto) {
    Dataset& t = Imagens();
    if (!t.isActive())
        return true;
    if (t.state() == DatasetState::Edit || t.state() == DatasetState::Insert)
        t.post();
    for (t.first(); !t.eof(); t.next()) {
        auto ref = t.findField("referencia");
        if (ref && !ref->isNull() && ref->asInteger() > 0)
            continue;
        TClassProdutoImagens o;
        CarregarObjeto(o, kImagem, bdsPadraoA);
        o.RefProduto = refProduto;
        if (!static_cast<TDmProduto&>(Modulo()).IncluirImagens(o))
            return false;
        // Saved: a second save after a failure later on sends it no more.
        t.edit();
        t.fieldByName("referencia").setInteger(o.Referencia > 0 ? o.Referencia : 1);
        t.post();
    }
    return true;
}

// ---- complements and substitute ----

bool TfrmProduto::escolherProduto(bool Mostrar, const QString& codigo, std::int32_t& chave,
                                  std::string& descricao) {
    if (!frmProdutoApoio)
        frmProdutoApoio = TfrmListaApoio::Produtos(this);
    const bool achou = frmProdutoApoio->CarregarGridPadrao(!Mostrar, Mostrar, QStringLiteral("referencia"),
                                                           QStringLiteral("referencia"), codigo.trimmed(),
                                                           QStringLiteral("Produto"), true);
    Dataset* e = frmProdutoApoio->TabelaPrincipal();
    if (!achou || e == nullptr || e->isEmpty())
        return false;
    chave = e->fieldByName("referencia").asInteger();
    descricao = textoProduto(*e, "descricao");
    return true;
}

void TfrmProduto::LocalizarProdutoSubstituto(bool Mostrar) {
    ConfirmarEdicaoPendente();
    std::int32_t chave = 0;
    std::string descricao;
    const bool achou = escolherProduto(Mostrar, ui->edtProduto_Ref_Substituto->text(), chave, descricao);
    Dataset* t = Tabela();
    if (t == nullptr)
        return;
    const auto limpar = [&] {
        PorEmEdicao();
        t->fieldByName("produto_Ref_Substituto").clear();
        t->fieldByName("descricao_Substituto").clear();
    };
    if (achou && Valor("referencia").toLongLong() == chave) {
        TExibirMensagem::Exibir(
            kUnidadeProduto, "Alerta#Produto Referenciado deve ser diferente do produto atual. Atualização abortada.");
        limpar();
        return;
    }
    if (achou) {
        PorEmEdicao();
        t->fieldByName("produto_Ref_Substituto").setInteger(chave);
        t->fieldByName("descricao_Substituto").setString(descricao);
        t->fieldByName("quantidade_Substituto").setDouble(1);
    } else if (!Mostrar) {
        limpar();
    }
}

void TfrmProduto::lblInserirComplementoClick() {
    Dataset& c = Complementos();
    // A row the list opened by itself holds nothing yet.
    if (c.state() == DatasetState::Insert)
        c.cancel();
    else if (c.state() == DatasetState::Edit)
        c.post();
    c.append();
    c.fieldByName("status").setString("Ativo");
    c.post();
    LocalizarProdutoComplemento(true);
}

void TfrmProduto::LocalizarProdutoComplemento(bool Mostrar) {
    std::int32_t chave = 0;
    std::string descricao;
    const bool achou = escolherProduto(Mostrar, QString(), chave, descricao);
    Dataset& c = Complementos();
    if (c.isEmpty())
        return;
    c.edit();
    if (achou && Valor("referencia").toLongLong() == chave) {
        TExibirMensagem::Exibir(
            kUnidadeProduto, "Alerta#Produto Referenciado deve ser diferente do produto atual. Atualização abortada.");
        c.fieldByName("produto_Complemento").clear();
        c.fieldByName("descricao").clear();
    } else if (achou) {
        c.fieldByName("produto_Complemento").setInteger(chave);
        c.fieldByName("descricao").setString(descricao);
    } else if (!Mostrar) {
        c.fieldByName("produto_Complemento").clear();
        c.fieldByName("descricao").clear();
    }
    c.post();
    // A row left without a product is not kept.
    auto p = c.findField("produto_Complemento");
    if (p && (p->isNull() || p->asInteger() <= 0) && (c.fieldByName("referencia").isNull() ||
                                                      c.fieldByName("referencia").asInteger() <= 0))
        c.deleteRecord();
}

void TfrmProduto::lblbtnExcluirComplementoClick() {
    Dataset& c = Complementos();
    if (!c.isActive() || c.isEmpty())
        return;
    auto ref = c.findField("referencia");
    const std::int32_t r = ref && !ref->isNull() ? ref->asInteger() : 0;
    // A saved complement goes from the server at once.
    if (r > 0 && !static_cast<TDmProduto&>(Modulo()).ExcluirComplemento(std::to_string(r)))
        return;
    if (c.state() == DatasetState::Insert)
        c.cancel();
    else
        c.deleteRecord();
    c.first();
}

bool TfrmProduto::GravarComplementos(std::int32_t refProduto, const std::string& status) {
    Dataset& c = Complementos();
    if (!c.isActive())
        return true;
    if (c.state() == DatasetState::Edit || c.state() == DatasetState::Insert)
        c.post();
    bool ok = true;
    c.disableControls();
    for (c.first(); !c.eof(); c.next()) {
        auto p = c.findField("produto_Complemento");
        if (!p || p->isNull() || p->asInteger() <= 0)
            continue;
        TClassProdutoComplemento o;
        CarregarObjeto(o, kComplemento, bdsPadraoB);
        o.Produto_Ref = refProduto;
        o.Status = status;
        auto& dm = static_cast<TDmProduto&>(Modulo());
        if (!(o.Referencia <= 0 ? dm.IncluirComplemento(o) : dm.AlterarComplemento(o))) {
            ok = false;
            break;
        }
        c.edit();
        c.fieldByName("referencia").setInteger(o.Referencia);
        c.post();
    }
    c.enableControls();
    return ok;
}

// ---- side actions ----

bool TfrmProduto::ProcessoEmAndamento() {
    int progresso = 0;
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* principal = qobject_cast<TfrmPrincipal*>(p)) {
            progresso = principal->IsThreadEmAndamento();
            break;
        }
    if (progresso <= 0)
        return false;
    TExibirMensagem::Exibir(kUnidadeProduto,
                            "Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. "
                            "Evolução <S1>%",
                            {std::to_string(progresso)});
    return true;
}

void TfrmProduto::montarAcessorio() {
    auto* lay = new QVBoxLayout(pnlAcessorio);
    // Narrow side margins: the longest label fits the panel's fixed width.
    lay->setContentsMargins(4, 0, 4, 0);
    const bool integrado = !config()->OrigemIntegracaoBaseProduto.empty();
    struct Acao {
        const char* nome;
        const char* texto;
        std::function<void()> fazer;
        bool oculto;
    };
    const auto indisponivel = [] {
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Função ainda não disponível nesta versão.");
    };
    const bool vx = edicao_ == "VX" || edicao_ == "HV";
    const bool hv = edicao_ == "HV";
    const std::vector<Acao> acoes = {
        {"lblbtnDuplicarProduto", "Duplicar Produto", [this] { lblbtnDuplicarProdutoClick(); }, integrado},
        {"lblbtnTabelaProduto", "Tabela Produto", [this] { lblbtnTabelaProdutoClick(); }, integrado || hv},
        {"lblbtnProdutoSerie", "Estoque Produto Série(Lote)", [this] { lblbtnProdutoSerieClick(); }, vx},
        {"lblbtnKitProduto", "Kit Produto", [this] { lblbtnKitProdutoClick(); }, integrado || vx},
        {"lblbtnImportarPlanilhaProduto", "Importar Planilha Produto",
         [this, indisponivel] {
             if (!AbrirImportacaoPlanilha)
                 return indisponivel();
             AbrirImportacaoPlanilha(this);
             btnBuscarNovoClick(nullptr);
         },
         integrado},
        {"lblbtnMovimentoProduto", "Movimento Produto", [this] { lblbtnMovimentoProdutoClick(); }, false},
        {"lblbtnListaCompra", "Lista Compra", [this] { lblbtnListaCompraClick(); }, integrado || hv},
        {"lblbtnSincronizacaoIntegracao", "Sincronização Integração",
         [this, indisponivel] {
             if (!AbrirSincronizacaoIntegracao)
                 return indisponivel();
             AbrirSincronizacaoIntegracao(this);
         },
         integrado || vx},
        {"lblbtnExportarXMLPrecoSugerido", "XML Preço Sugerido", [this] { lblbtnExportarXMLPrecoSugeridoClick(); },
         !config()->ExibirPrecoSugerido || vx},
        {"lblbtnExportarBalanca", "Exportar Produto para Balança",
         [this, indisponivel] {
             if (ProcessoEmAndamento())
                 return;
             if (!AbrirExportarBalanca)
                 return indisponivel();
             AbrirExportarBalanca(this);
         },
         vx},
    };
    int largura = pnlAcessorio->minimumWidth();
    for (const Acao& a : acoes) {
        auto* b = new QPushButton(QString::fromUtf8(a.texto), pnlAcessorio);
        b->setObjectName(QString::fromLatin1(a.nome));
        b->setVisible(!a.oculto);
        lay->addWidget(b);
        // The panel widens to its longest caption rather than cut it.
        largura = std::max(largura, b->sizeHint().width() + 16);
        // A second click while the action runs is ignored.
        connect(b, &QPushButton::clicked, this, [b, f = a.fazer] {
            if (b->property("Tag").toInt() != 0)
                return;
            b->setProperty("Tag", 1);
            f();
            b->setProperty("Tag", 0);
        });
    }
    lay->addStretch(1);
    pnlAcessorio->setFixedWidth(largura);
}

void TfrmProduto::lblbtnDuplicarProdutoClick() {
    if (ProcessoEmAndamento())
        return;
    const std::string ref = ReferenciaAtual();
    if (ref.empty())
        return;
    if (TExibirMensagem::Exibir(kUnidadeProduto, "Confirma#Deseja realmente duplicar este produto ?") != 6)
        return;
    if (static_cast<TDmProduto&>(Modulo()).CopiarProduto(std::atoi(ref.c_str()))) {
        btnBuscarClick(nullptr);
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Duplicação do produto efetuada com sucesso");
    }
}

void TfrmProduto::lblbtnTabelaProdutoClick() {
    if (frmTabelaProduto == nullptr)
        frmTabelaProduto = CriarFormulario<TfrmTabelaProduto>(this, ModoCriacao::CreateSemLinkDireto);
    frmTabelaProduto->CarregarGridPadrao(false, true, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                         QString(), QStringLiteral("Tabela Produto"), true);
}

void TfrmProduto::lblbtnKitProdutoClick() {
    if (frmKitProduto == nullptr)
        frmKitProduto = CriarFormulario<TfrmKitProduto>(this, ModoCriacao::CreateSemLinkDireto);
    frmKitProduto->CarregarGridPadrao(false, true, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                      QString(), QStringLiteral("Kit Produto"), true);
}

void TfrmProduto::lblbtnProdutoSerieClick() {
    if (ProcessoEmAndamento())
        return;
    PosicionaTabelaPrincipal();
    if (frmProdutoSerie == nullptr)
        frmProdutoSerie = CriarFormulario<TfrmProdutoSerie>(this, ModoCriacao::CreateConsulta);
    frmProdutoSerie->AbrirDoProduto(ReferenciaAtual());
}

void TfrmProduto::lblbtnListaCompraClick() {
    if (frmListaCompra == nullptr)
        frmListaCompra = CriarFormulario<TfrmListaCompra>(this, ModoCriacao::CreateSemLinkDireto);
    frmListaCompra->CarregarGridPadrao(false, true, QStringLiteral("referencia"), QStringLiteral("referencia"),
                                       QString(), QStringLiteral("ListaCompra"), true);
}

void TfrmProduto::lblbtnMovimentoProdutoClick() {
    PosicionaTabelaPrincipal();
    const std::string ref = ReferenciaAtual();
    if (ref.empty())
        return;
    if (frmMovimentacaoProduto == nullptr)
        frmMovimentacaoProduto = new TfrmMovimentacaoProduto(this);
    frmMovimentacaoProduto->Open(std::atoi(ref.c_str()));
}

void TfrmProduto::lblbtnExportarXMLPrecoSugeridoClick() {
    if (ProcessoEmAndamento())
        return;
    if (TExibirMensagem::Exibir(kUnidadeProduto, "Confirma#Deseja realmente exportar o XML de Preço Sugerido ?") != 6)
        return;
    const auto escolher = [this](const std::string& nome) {
        return servicosTela()
            .SalvarArquivo(this, QString::fromUtf8("XML Preço Sugerido"), QString::fromStdString(nome),
                           QStringLiteral("XML (*.xml)"))
            .toStdString();
    };
    if (ExportarXMLPrecoSugerido(escolher))
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Exportação do XML de Preço Sugerido efetuada com sucesso");
    else
        TExibirMensagem::Exibir(kUnidadeProduto, "Alerta#Erro ao gerar a exportação do XML de Preço Sugerido");
}

bool TfrmProduto::ExportarXMLPrecoSugerido(const std::function<std::string(const std::string&)>& escolherArquivo) {
    TLoading::Show(this, QString::fromUtf8("Gerando XML Preço Sugerido..."));
    struct Fim {
        ~Fim() { TLoading::Hide(); }
    } fim;
    try {
        if (!DmProdutoValidaCodigoBarras->Buscar("precosugerido=s&"))
            return false;
        cadastro::DeclarantePrecoSugerido d;
        TDmMinhaEmpresa minha;
        if (minha.Buscar() && !minha.memTable(1).isEmpty()) {
            Dataset& m = minha.memTable(1);
            m.first();
            d.CnpjCpf = textoProduto(m, "CnpjCpf");
            d.InscEstadual = textoProduto(m, "InscEstadual");
            d.RazaoSocial = textoProduto(m, "RazaoSocial");
            d.Responsavel = textoProduto(m, "Responsavel");
            d.Telefone = textoProduto(m, "Telefone");
            d.Email = textoProduto(m, "Email");
        }
        std::vector<cadastro::ProdutoPrecoSugerido> produtos;
        Dataset& t = DmProdutoValidaCodigoBarras->memTable(1);
        for (t.first(); !t.eof(); t.next()) {
            cadastro::ProdutoPrecoSugerido p;
            p.Referencia = textoProduto(t, "referencia");
            p.Descricao = textoProduto(t, "descricao");
            p.EspecificacaoGeral = textoProduto(t, "especificacaoGeral");
            p.Cest = textoProduto(t, "cest");
            p.Ncm = textoProduto(t, "ncm");
            p.Ean = textoProduto(t, "ean");
            p.Ean_Tributado = textoProduto(t, "ean_Tributado");
            p.Unidade = textoProduto(t, "unidade");
            p.PrecoSugerido = valor(t, "precoSugerido");
            p.InicioVigenciaPrecoSugerido = t.fieldByName("inicioVigenciaPrecoSugerido").asDateTime();
            p.FimVigenciaPrecoSugerido = t.fieldByName("fimVigenciaPrecoSugerido").asDateTime();
            produtos.push_back(std::move(p));
        }
        const DateTime agora = currentClock().now();
        const std::string xml = cadastro::GerarXmlPrecoSugerido(d, produtos, agora);
        const std::string arquivo = escolherArquivo(cadastro::NomeArquivoPrecoSugerido(d.CnpjCpf, agora));
        if (arquivo.empty())
            return false;
        writeFileAtomically(arquivo, xml + "\r\n");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qv
