#include "records/screens/TfrmRegistroProdutoConsulta.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "records/screens/ModeloTabelaPainel.h"
#include "records/screens/TextoTela.h"
#include "ui_TfrmRegistroProdutoConsulta.h"

namespace qv {

TfrmRegistroProdutoConsulta::TfrmRegistroProdutoConsulta(std::shared_ptr<ConsultaProduto> consulta, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmRegistroProdutoConsulta>()), consulta_(std::move(consulta)) {
    ui_->setupUi(this);
    ConsultaProduto* c = consulta_.get();
    auto p = [c](int l) -> const ProdutoLocal& { return c->Produto(static_cast<std::size_t>(l)); };
    modelo_ = new ModeloTabelaPainel([c] { return static_cast<int>(c->Quantidade()); },
                                     {
                                         {"Código", [p](int l) { return QString::number(p(l).referencia); }, true},
                                         {"Descrição", [p](int l) { return qs(p(l).Descricao); }},
                                         {"Cód. Barras", [p](int l) { return qs(p(l).codigoBarras); }},
                                         {"Un.", [p](int l) { return qs(p(l).Unidade); }},
                                         {"Preço", [c, p](int l) { return dinheiro(c->PrecoProduto(p(l))); }, true},
                                         {"Estoque", [p](int l) { return quantidade(p(l).Estoque); }, true},
                                     },
                                     this);
    ui_->lgdProduto->setModel(modelo_);
    AjustarColunas(ui_->lgdProduto, 1);
    connect(ui_->lblAdicionarProduto, &QPushButton::clicked, this, &TfrmRegistroProdutoConsulta::lblAdicionarProdutoClick);
    connect(ui_->lblCancelarProduto, &QPushButton::clicked, this, &TfrmRegistroProdutoConsulta::lblCancelarProdutoClick);
    connect(ui_->imgProdutoAtualiza, &QToolButton::clicked, this, &TfrmRegistroProdutoConsulta::imgProdutoAtualizaClick);
    connect(ui_->lgdProduto, &QTableView::clicked, this,
            [this](const QModelIndex& i) { consulta_->SetLinhaAtual(i.row()); });
    consulta_->AoMudar = [this] { atualizarTela(); };
    atualizarTela();
}

TfrmRegistroProdutoConsulta::~TfrmRegistroProdutoConsulta() { consulta_->AoMudar = nullptr; }

QWidget* TfrmRegistroProdutoConsulta::campoBusca() const { return ui_->edtProdutoConsulta; }
QWidget* TfrmRegistroProdutoConsulta::grade() const { return ui_->lgdProduto; }

void TfrmRegistroProdutoConsulta::FocoEmSearch() { ui_->edtProdutoConsulta->setFocus(); }

void TfrmRegistroProdutoConsulta::atualizarTela() {
    modelo_->recarregar();
    if (ui_->edtProdutoConsulta->text() != qs(consulta_->TextoBusca()))
        ui_->edtProdutoConsulta->setText(qs(consulta_->TextoBusca()));
    const int atual = consulta_->LinhaAtual();
    if (atual >= 0) {
        ui_->lgdProduto->selectRow(atual);
        ui_->lgdProduto->scrollTo(modelo_->index(atual, 0));
    }
    ui_->rtgAguarde->setVisible(consulta_->Atualizando());
}

void TfrmRegistroProdutoConsulta::lblAdicionarProdutoClick() {
    if (ocupado_)
        return;
    ocupado_ = true;
    try {
        consulta_->AdicionarProdutoEditVenda(0, false);
    } catch (...) {
        ocupado_ = false;
        throw;
    }
    ocupado_ = false;
}

void TfrmRegistroProdutoConsulta::lblCancelarProdutoClick() {
    if (ocupado_)
        return;
    ocupado_ = true;
    try {
        consulta_->AdicionarProdutoEditVenda(-1, false);
    } catch (...) {
        ocupado_ = false;
        throw;
    }
    ocupado_ = false;
}

void TfrmRegistroProdutoConsulta::imgProdutoAtualizaClick() {
    consulta_->BuscarTabelaProduto(-1, consulta_->IsSaida(), consulta_->IsPDV());
}

} // namespace qv
