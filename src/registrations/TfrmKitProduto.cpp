#include "registrations/TfrmKitProduto.h"

#include "ui_TfrmKitProduto.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/common/Config.h"
#include "data/modules/DmTabelasProduto.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasTabelasProduto.h"
#include "registrations/TfrmListaApoio.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kKit = 59;
constexpr int kItem = 60;

bool editandoKitProduto(const Dataset& t) {
    return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert;
}

Currency dinheiroKitProduto(Dataset& t, const char* nome) {
    auto f = t.findField(nome);
    return f && !f->isNull() ? f->asCurrency() : Currency();
}

} // namespace

TfrmKitProduto::TfrmKitProduto(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("KitProduto"), kKit, QStringLiteral("KitProduto/excluido=false&"),
                    QStringLiteral("Kit Produtos"), 50, config()->OrigemIntegracaoBaseProduto.empty()},
                   std::make_unique<TDmKitProduto>()),
      ui(std::make_unique<Ui::TfrmKitProduto>()), DmKitProduto_Item(std::make_unique<TDmKitProduto_Item>()) {
    setWindowTitle(QStringLiteral("Kit Produtos"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    lvwKitProdutoItem = new TListView(ui->pnlListaItens);
    lvwKitProdutoItem->setObjectName(QStringLiteral("lvwKitProdutoItem"));
    lvwKitProdutoItem->setObjetosAparencia(lvwListagem->objetosAparencia());
    auto* l = new QVBoxLayout(ui->pnlListaItens);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvwKitProdutoItem);
    ui->pnlCabecalhoAux->setAttribute(Qt::WA_StyledBackground);
    ui->pnlCabecalhoAux->setStyleSheet(QStringLiteral("#pnlCabecalhoAux { background: #EEEEEE; }"));

    Dataset& itens = DmKitProduto_Item->memTable(1);
    DmKitProduto_Item->DefinirCampoMemTable(kItem, itens);
    itens.open();
    bdsPadraoAux->setDataSet(&itens);
    definirGridPadrao(kItem, lvwKitProdutoItem, bdsPadraoAux, ui->pnlCabecalhoAux, false, false, false, false);
    lvwKitProdutoItem->setVisible(true);

    produto_.mensagem = QStringLiteral("Produto");
    produto_.edtCodigo = ui->edtItemProduto_Ref;
    produto_.criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Produtos(dono); };
    produto_.aoEscolher = [this](Dataset& escolhido) {
        Dataset& t = Itens();
        AtualizarTotais('-');
        if (!editandoKitProduto(t))
            t.edit();
        auto campo = [&](const char* nome) { return escolhido.findField(nome); };
        t.fieldByName("produto_Ref").setInteger(campo("referencia") ? campo("referencia")->asInteger() : 0);
        t.fieldByName("descricao").setString(campo("descricao") ? campo("descricao")->asString() : std::string());
        t.fieldByName("quantidade").setDouble(1);
        const Currency venda = dinheiroKitProduto(escolhido, "venda");
        const Currency custo = dinheiroKitProduto(escolhido, "custo");
        t.fieldByName("vendaUnitario").setCurrency(venda);
        t.fieldByName("vendaTotal").setCurrency(venda);
        t.fieldByName("custoUnitario").setCurrency(custo);
        t.fieldByName("custoTotal").setCurrency(custo);
        AtualizarTotais('+');
    };

    connect(ui->btnInserirEnd, &QPushButton::clicked, this, [this] { btnInserirEndClick(); });
    connect(ui->btnExcluirEnd, &QPushButton::clicked, this, [this] { btnExcluirEndClick(); });
    connect(ui->btnItemProduto_Ref, &QToolButton::clicked, this, [this] {
        if (Editando())
            CarregarProduto(true);
    });
    cmdPadrao()->Atribuir(ui->edtItemProduto_Ref, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if (Editando())
            CarregarProduto(false);
    });
    cmdPadrao()->Atribuir(ui->edtItemQuantidade, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if (Editando())
            edtItemQuantidadeExit();
    });
}

TfrmKitProduto::~TfrmKitProduto() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

std::unique_ptr<TClassBase> TfrmKitProduto::NovoObjeto() const {
    return std::make_unique<TClassKitProduto>();
}

Dataset& TfrmKitProduto::Itens() const {
    return DmKitProduto_Item->memTable(1);
}

void TfrmKitProduto::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kItem, QStringLiteral("Item"), bdsPadraoAux);
}

void TfrmKitProduto::ConfigurarModoEdicao(bool SomenteVisualizar) {
    ui->btnInserirEnd->setEnabled(!SomenteVisualizar);
    ui->btnExcluirEnd->setEnabled(!SomenteVisualizar);
    ui->edtTotalVendaProduto->setEnabled(false);
    ui->edtTotalCustoProduto->setEnabled(false);
}

QString TfrmKitProduto::ValidarAlteracao(bool isAlteracao, bool isExclusao) {
    const QString base = TfrmCadastro::ValidarAlteracao(isAlteracao, isExclusao);
    if (!base.isEmpty())
        return base;
    if (!static_cast<TDmKitProduto&>(Modulo()).KitProdutoVerificaLancamento(ReferenciaAtual()))
        return QString::fromUtf8(
            "Alteração Bloqueada... Para permitir alteração o Kit não pode ter sido utilizado.");
    return {};
}

QString TfrmKitProduto::ValidarGravacao() {
    ConfirmarEdicaoPendente();
    Dataset* t = Tabela();
    if (t == nullptr || dinheiroKitProduto(*t, "valorTotal") <= Currency())
        return QString::fromUtf8("Gravação Bloqueada... Para permitir a Gravação o \"Valor Venda Kit\" deve ser "
                                 "maior do que zero.");
    return {};
}

void TfrmKitProduto::Preparar(bool Inserir, bool, bool) {
    CarregarItens(Inserir ? std::string("0") : ReferenciaAtual());
    Dataset& t = Itens();
    if (Inserir && !t.isEmpty())
        t.fieldByName("status").setString("Ativo");
}

void TfrmKitProduto::CarregarItens(const std::string& referencia) {
    DmKitProduto_Item->Buscar("kitProdutoRef=" + std::to_string(std::atoi(referencia.c_str())) + "&");
    Dataset& t = Itens();
    totalVenda_ = Currency();
    totalCusto_ = Currency();
    for (t.first(); !t.eof(); t.next()) {
        totalVenda_ += dinheiroKitProduto(t, "vendaTotal");
        totalCusto_ += dinheiroKitProduto(t, "custoTotal");
    }
    mostrarTotais();
    t.first();
    t.edit();
}

void TfrmKitProduto::mostrarTotais() {
    ui->edtTotalVendaProduto->setText(QString::fromStdString(totalVenda_.toCommaString(2)));
    ui->edtTotalCustoProduto->setText(QString::fromStdString(totalCusto_.toCommaString(2)));
}

void TfrmKitProduto::AtualizarTotais(char sinal) {
    Dataset& t = Itens();
    if (!t.isActive() || t.isEmpty())
        return;
    const Currency venda = dinheiroKitProduto(t, "vendaTotal");
    const Currency custo = dinheiroKitProduto(t, "custoTotal");
    if (sinal == '+') {
        totalVenda_ += venda;
        totalCusto_ += custo;
    } else {
        totalVenda_ -= venda;
        totalCusto_ -= custo;
    }
    mostrarTotais();
}

void TfrmKitProduto::btnInserirEndClick() {
    Dataset& t = Itens();
    ConfirmarEdicaoPendente();
    if (!t.isActive())
        t.open();
    if (editandoKitProduto(t))
        t.post();
    t.append();
    t.fieldByName("status").setString("Ativo");
    CarregarProduto(true);
}

void TfrmKitProduto::btnExcluirEndClick() {
    Dataset& t = Itens();
    if (!t.isActive() || t.isEmpty())
        return;
    AtualizarTotais('-');
    if (t.state() == DatasetState::Insert)
        t.cancel();
    else
        t.deleteRecord();
    if (!t.isEmpty() && !editandoKitProduto(t))
        t.edit();
}

void TfrmKitProduto::zerarItem() {
    Dataset& t = Itens();
    AtualizarTotais('-');
    if (!editandoKitProduto(t))
        t.edit();
    t.fieldByName("produto_Ref").clear();
    t.fieldByName("descricao").clear();
    t.fieldByName("quantidade").setDouble(0);
    for (const char* c : {"vendaUnitario", "vendaTotal", "custoUnitario", "custoTotal"})
        t.fieldByName(c).setCurrency(Currency());
}

void TfrmKitProduto::CarregarProduto(bool Mostrar) {
    ConfirmarEdicaoPendente();
    const bool achou = CarregarVinculo(produto_, Mostrar);
    if (!achou && !Mostrar && Itens().isActive() && !Itens().isEmpty())
        zerarItem();
}

void TfrmKitProduto::edtItemQuantidadeExit() {
    Dataset& t = Itens();
    ConfirmarEdicaoPendente();
    if (!t.isActive() || t.isEmpty())
        return;
    AtualizarTotais('-');
    if (!editandoKitProduto(t))
        t.edit();
    auto q = t.findField("quantidade");
    const double quantidade = cadastro::QuantidadeItemKit(q && !q->isNull() ? q->asDouble() : 0);
    t.fieldByName("quantidade").setDouble(quantidade);
    t.fieldByName("vendaTotal").setCurrency(cadastro::TotalItemKit(dinheiroKitProduto(t, "vendaUnitario"), quantidade));
    t.fieldByName("custoTotal").setCurrency(cadastro::TotalItemKit(dinheiroKitProduto(t, "custoUnitario"), quantidade));
    AtualizarTotais('+');
}

bool TfrmKitProduto::GravarTabelaKitProdutoItem(std::int64_t RefKitProduto) {
    Dataset& t = Itens();
    ConfirmarEdicaoPendente();
    if (editandoKitProduto(t))
        t.post();
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        auto p = t.findField("produto_Ref");
        if (!p || p->isNull() || p->asInteger() <= 0)
            continue;
        TClassKitProdutoItem i;
        CarregarObjeto(i, kItem, bdsPadraoAux);
        i.KitProduto_Ref = static_cast<std::int32_t>(RefKitProduto);
        if (!(i.Referencia < 1 ? DmKitProduto_Item->Incluir(i) : DmKitProduto_Item->Alterar(i)))
            return false;
        // Saved once: a second save after a failure alters it.
        t.edit();
        t.fieldByName("referencia").setInteger(i.Referencia);
        t.post();
    }
    return true;
}

bool TfrmKitProduto::GravarItens(std::int64_t referencia) {
    return GravarTabelaKitProdutoItem(referencia);
}

} // namespace qv
