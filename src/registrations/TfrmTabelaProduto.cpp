#include "registrations/TfrmTabelaProduto.h"

#include "ui_TfrmTabelaProduto.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmTabelasProduto.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasTabelasProduto.h"
#include "registrations/TfrmListaApoio.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kTabelaTabelaProduto = 65;
constexpr int kItemTabelaProduto = 66;
constexpr const char* kUnidadeTabelaProduto = "uFrmTabelaProduto";

bool editandoTabelaProduto(const Dataset& t) {
    return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert;
}

std::int32_t produtoDe(Dataset& t) {
    auto f = t.findField("produto_Ref");
    return f && !f->isNull() ? f->asInteger() : 0;
}

} // namespace

TfrmTabelaProduto::TfrmTabelaProduto(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("TabelaProduto"), kTabelaTabelaProduto, QStringLiteral("TabelaProduto/excluido=false&"),
                    QStringLiteral("Tabela Produto"), 50, config()->OrigemIntegracaoBaseEmpresa.empty()},
                   std::make_unique<TDmTabelaProduto>()),
      ui(std::make_unique<Ui::TfrmTabelaProduto>()), DmTabelaProduto_Item(std::make_unique<TDmTabelaProduto_Item>()) {
    setWindowTitle(QStringLiteral("Tabela Produto"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    lvwTabelaProdutoItem = new TListView(ui->pnlListaItens);
    lvwTabelaProdutoItem->setObjectName(QStringLiteral("lvwTabelaProdutoItem"));
    lvwTabelaProdutoItem->setObjetosAparencia(lvwListagem->objetosAparencia());
    auto* l = new QVBoxLayout(ui->pnlListaItens);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvwTabelaProdutoItem);
    ui->pnlCabecalhoAux->setAttribute(Qt::WA_StyledBackground);
    ui->pnlCabecalhoAux->setStyleSheet(QStringLiteral("#pnlCabecalhoAux { background: #EEEEEE; }"));

    Dataset& itens = DmTabelaProduto_Item->memTable(1);
    DmTabelaProduto_Item->DefinirCampoMemTable(kItemTabelaProduto, itens);
    itens.open();
    bdsPadraoAux->setDataSet(&itens);
    definirGridPadrao(kItemTabelaProduto, lvwTabelaProdutoItem, bdsPadraoAux, ui->pnlCabecalhoAux, false, false, false, false);
    lvwTabelaProdutoItem->setVisible(true);

    produto_ = &LigarItem();
    connect(ui->cbxTipoTabelaProduto, &QComboBox::currentIndexChanged, this, [this] { AjustarTipoTabela(); });
    connect(ui->btnInserirEnd, &QPushButton::clicked, this, [this] { btnInserirEndClick(); });
    connect(ui->lblbtnExcluirEnd, &QPushButton::clicked, this, [this] { lblbtnExcluirEndClick(); });
    connect(ui->btnItemProduto_Ref, &QToolButton::clicked, this, [this] {
        if (Editando())
            CarregarProduto(true);
    });
    cmdPadrao()->Atribuir(ui->edtItemProduto_Ref, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if (Editando())
            CarregarProduto(false);
    });
    // Enter in the code goes on to the price.
    connect(ui->edtItemProduto_Ref, &QLineEdit::returnPressed, this, [this] { ui->edtItemVenda->setFocus(); });
}

TfrmTabelaProduto::~TfrmTabelaProduto() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

BuscaVinculada& TfrmTabelaProduto::LigarItem() {
    auto b = std::make_unique<BuscaVinculada>();
    b->mensagem = QStringLiteral("Produto");
    b->edtCodigo = ui->edtItemProduto_Ref;
    b->criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Produtos(dono); };
    b->aoEscolher = [this](Dataset& escolhido) {
        Dataset& t = Itens();
        std::vector<std::int32_t> produtos;
        const int atual = t.currentIndex();
        for (t.first(); !t.eof(); t.next())
            produtos.push_back(produtoDe(t));
        t.moveTo(atual);
        auto ref = escolhido.findField("referencia");
        const std::int32_t chave = ref ? ref->asInteger() : 0;
        const cadastro::EscolhaItemTabela e = cadastro::EscolherItemTabela(produtos, atual, chave, silencioso_);
        if (e.limparAtual) {
            t.edit();
            t.fieldByName("produto_Ref").clear();
            t.fieldByName("descricao").clear();
            t.post();
        }
        t.moveTo(e.indice);
        t.edit();
        t.fieldByName("produto_Ref").setInteger(chave);
        auto d = escolhido.findField("descricao");
        t.fieldByName("descricao").setString(d ? d->asString() : std::string());
        if (e.precoInicial)
            t.fieldByName("venda").setCurrency(Currency::fromUnits(1));
    };
    item_ = std::move(b);
    return *item_;
}

std::unique_ptr<TClassBase> TfrmTabelaProduto::NovoObjeto() const {
    return std::make_unique<TClassTabelaProduto>();
}

Dataset& TfrmTabelaProduto::Itens() const {
    return DmTabelaProduto_Item->memTable(1);
}

void TfrmTabelaProduto::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kItemTabelaProduto, QStringLiteral("Item"), bdsPadraoAux);
}

void TfrmTabelaProduto::ConfigurarModoEdicao(bool SomenteVisualizar) {
    somenteVisualizar_ = SomenteVisualizar;
    AjustarTipoTabela();
}

void TfrmTabelaProduto::Preparar(bool Inserir, bool, bool Visualizar) {
    somenteVisualizar_ = Visualizar;
    if (Inserir) {
        Escrever("tipoTabelaProduto", QStringLiteral("Multiplicador"));
        CarregarItens("0");
    } else {
        CarregarItens(ReferenciaAtual());
    }
    {
        const QSignalBlocker b(ui->cbxTipoTabelaProduto);
        ui->cbxTipoTabelaProduto->setCurrentIndex(
            cadastro::IndiceTipoTabela(Valor("tipoTabelaProduto").toStdString()));
    }
    AjustarTipoTabela();
}

void TfrmTabelaProduto::CarregarItens(const std::string& referencia) {
    DmTabelaProduto_Item->Buscar("tabelaprodutoref=" + (referencia.empty() ? std::string("0") : referencia) + "&");
    Dataset& t = Itens();
    t.first();
    // An empty table starts with one item to type into.
    if (t.isEmpty()) {
        t.append();
        t.fieldByName("status").setString("Ativo");
        t.post();
    }
    t.edit();
}

void TfrmTabelaProduto::AjustarTipoTabela() {
    const cadastro::AreasTipoTabela a =
        cadastro::AreasDoTipoTabela(std::max(0, ui->cbxTipoTabelaProduto->currentIndex()));
    ui->edtMultiplicador->setEnabled(a.multiplicador && !somenteVisualizar_);
    const bool itens = a.itens && !somenteVisualizar_;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtItemProduto_Ref, ui->btnItemProduto_Ref, ui->edtItemVenda,
                                                      ui->btnInserirEnd, ui->lblbtnExcluirEnd})
        w->setEnabled(itens);
    lvwTabelaProdutoItem->setEnabled(a.itens);
}

void TfrmTabelaProduto::btnInserirEndClick() {
    if (inserindo_)
        return;
    inserindo_ = true;
    Dataset& t = Itens();
    ConfirmarEdicaoPendente();
    if (!t.isActive())
        t.open();
    if (editandoTabelaProduto(t))
        t.post();
    t.last();
    // The empty last item is used again; one with a product gets a new one after it.
    if (t.isEmpty() || produtoDe(t) > 0) {
        t.append();
        t.fieldByName("status").setString("Ativo");
        t.post();
    }
    t.edit();
    t.fieldByName("status").setString("Ativo");
    CarregarProduto(true);
    inserindo_ = false;
}

void TfrmTabelaProduto::lblbtnExcluirEndClick() {
    if (TExibirMensagem::Exibir(kUnidadeTabelaProduto, "Confirma#Deseja realmente excluir este registro ?") != 6)
        return;
    Dataset& t = Itens();
    if (t.isActive() && !t.isEmpty()) {
        auto ref = t.findField("referencia");
        const std::int32_t r = ref && !ref->isNull() ? ref->asInteger() : 0;
        // An item never saved has nothing on the server.
        if (r > 0 && !DmTabelaProduto_Item->Excluir(std::to_string(r)))
            return;
        if (t.state() == DatasetState::Insert)
            t.cancel();
        else
            t.deleteRecord();
    }
    if (t.isEmpty()) {
        t.append();
        t.fieldByName("status").setString("Ativo");
        t.post();
    }
    t.first();
    if (!editandoTabelaProduto(t))
        t.edit();
}

void TfrmTabelaProduto::CarregarProduto(bool Mostrar) {
    Dataset& t = Itens();
    ConfirmarEdicaoPendente();
    silencioso_ = !Mostrar;
    const bool achou = CarregarVinculo(*produto_, Mostrar);
    if (!achou && !Mostrar && t.isActive() && !t.isEmpty()) {
        if (!editandoTabelaProduto(t))
            t.edit();
        t.fieldByName("produto_Ref").clear();
        t.fieldByName("descricao").clear();
    }
}

bool TfrmTabelaProduto::GravarTabelaTabelaProdutoItem(std::int64_t RefTabelaProduto) {
    Dataset& t = Itens();
    ConfirmarEdicaoPendente();
    if (editandoTabelaProduto(t))
        t.post();
    bool ok = true;
    t.disableControls();
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        // An item left without a product holds no price.
        if (produtoDe(t) <= 0)
            continue;
        TClassTabelaProdutoItem i;
        CarregarObjeto(i, kItemTabelaProduto, bdsPadraoAux);
        i.Status = "Ativo";
        i.TabelaProduto_Ref = static_cast<std::int32_t>(RefTabelaProduto);
        if (!(i.Referencia <= 0 ? DmTabelaProduto_Item->Incluir(i) : DmTabelaProduto_Item->Alterar(i))) {
            ok = false;
            break;
        }
        // Saved once: a second save alters it.
        if (i.Referencia > 0 && t.findField("referencia")) {
            t.edit();
            t.fieldByName("referencia").setInteger(i.Referencia);
            t.post();
        }
    }
    t.enableControls();
    return ok;
}

bool TfrmTabelaProduto::GravarItens(std::int64_t referencia) {
    return GravarTabelaTabelaProdutoItem(referencia);
}

} // namespace qv
