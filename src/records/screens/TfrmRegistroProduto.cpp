#include "records/screens/TfrmRegistroProduto.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

#include "records/screens/ModeloTabelaPainel.h"
#include "records/screens/TextoTela.h"
#include "records/screens/TfrmRegistroProdutoConsulta.h"
#include "ui_TfrmRegistroProduto.h"

namespace qv {

namespace {

TeclaItem tecla(int k) {
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TeclaItem::Enter;
    case Qt::Key_Escape: return TeclaItem::Escape;
    case Qt::Key_Up: return TeclaItem::Cima;
    case Qt::Key_Down: return TeclaItem::Baixo;
    case Qt::Key_Backspace: return TeclaItem::Backspace;
    default: return TeclaItem::Outra;
    }
}

bool modificador(int k) {
    return k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_Tab ||
           k == Qt::Key_Backtab;
}

DateTime lerData(const QString& t) { return DateTime::parseBrazilian(ss(t.trimmed())).value_or(DateTime()); }

// A record only looked at shows its lines, not the empty one kept for typing the next.
int linhasMostradas(const PainelItens& p) {
    const std::size_t n = p.Linhas().size();
    return static_cast<int>(p.Visualizar() && n > 0 && p.Linhas().back().Vazia() ? n - 1 : n);
}

} // namespace

TfrmRegistroProduto::TfrmRegistroProduto(std::shared_ptr<PainelItens> painel, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmRegistroProduto>()), painel_(std::move(painel)) {
    ui_->setupUi(this);
    consulta_ = new TfrmRegistroProdutoConsulta(
        std::shared_ptr<ConsultaProduto>(painel_, &painel_->Consulta()), ui_->rtgProdutoConsulta);
    ui_->rtgProdutoConsulta->layout()->addWidget(consulta_);

    PainelItens* p = painel_.get();
    auto l = [p](int i) -> const LinhaItem& { return p->Linhas()[static_cast<std::size_t>(i)]; };
    modelo_ = new ModeloTabelaPainel(
        [p] { return linhasMostradas(*p); },
        {
            {"Item", [l](int i) { return l(i).ItemSequencial ? QString::number(l(i).ItemSequencial) : QString(); }, true},
            {"Código", [l](int i) { return l(i).Produto_Ref ? QString::number(l(i).Produto_Ref) : QString(); }, true},
            {"Descrição", [l](int i) { return qs(l(i).Produto_Desc); }},
            {"Un.", [l](int i) { return qs(l(i).Unidade); }},
            {"Quantidade", [l](int i) { return l(i).Vazia() ? QString() : quantidade(l(i).Quantidade); }, true},
            {"Valor Unitário", [l](int i) { return l(i).Vazia() ? QString() : valorUnitario(l(i).ValorUnitario); }, true},
            {"Desconto", [l](int i) { return l(i).Vazia() ? QString() : dinheiro(l(i).DescontoItem); }, true},
            {"Acréscimo", [l](int i) { return l(i).Vazia() ? QString() : dinheiro(l(i).AcressimoItem); }, true},
            {"Valor Total", [l](int i) { return l(i).Vazia() ? QString() : dinheiro(l(i).ValorTotal); }, true},
            {"Série / Lote", [l](int i) { return qs(l(i).Serie); }},
        },
        this);
    ui_->lvwRegistroItem->setModel(modelo_);
    AjustarColunas(ui_->lvwRegistroItem, 2);

    for (QWidget* w : {static_cast<QWidget*>(ui_->edtProduto), static_cast<QWidget*>(ui_->edtQuantidade),
                       static_cast<QWidget*>(ui_->edtValorUnitario), static_cast<QWidget*>(ui_->edtSerie),
                       consulta_->campoBusca(), consulta_->grade(), static_cast<QWidget*>(ui_->edtNumeroComanda)})
        w->installEventFilter(this);

    connect(ui_->CornerButton1, &QPushButton::clicked, this, [this] { painel_->IncluirProduto(); });
    connect(ui_->btnExcluirEnd, &QPushButton::clicked, this, [this] { painel_->ExcluirProduto(); });
    connect(ui_->lblDadosAuxiliares, &QPushButton::clicked, this, &TfrmRegistroProduto::mostrarDadosAuxiliares);
    connect(ui_->lblbtnDadosAuxiliaresFechar, &QPushButton::clicked, this, &TfrmRegistroProduto::fecharDadosAuxiliares);
    connect(ui_->btnImportarComanda, &QPushButton::clicked, this, [this] {
        ui_->rtgImportarComanda->show();
        ui_->edtNumeroComanda->setFocus();
    });
    connect(ui_->btnImportarComandaConfirmar, &QPushButton::clicked, this, &TfrmRegistroProduto::importarComanda);
    connect(ui_->btnImportarComandaFechar, &QPushButton::clicked, ui_->rtgImportarComanda, &QWidget::hide);
    connect(ui_->lvwRegistroItem, &QTableView::clicked, this,
            [this](const QModelIndex& i) { painel_->SelecionarLinha(static_cast<std::size_t>(i.row())); });
    ui_->lblDadosAuxiliares->setVisible(painel_->BotaoDadosAuxiliaresVisivel());

    painel_->AoMudar = [this] { atualizarTela(); };
    painel_->PedirFoco = [this](CampoPainel c) { focar(c); };
    atualizarTela();
}

TfrmRegistroProduto::~TfrmRegistroProduto() {
    painel_->AoMudar = nullptr;
    painel_->PedirFoco = nullptr;
}

void TfrmRegistroProduto::atualizarTela() {
    if (atualizando_)
        return;
    atualizando_ = true;
    const LinhaItem& l = painel_->LinhaAtual();
    if (ui_->edtProduto->text() != qs(painel_->Codigo()))
        ui_->edtProduto->setText(qs(painel_->Codigo()));
    ui_->edtProduto_Desc->setText(qs(l.Produto_Desc));
    // A line not typed on yet shows empty fields, not zeros.
    ui_->edtQuantidade->setText(l.Vazia() ? QString() : quantidade(l.Quantidade));
    ui_->edtValorUnitario->setText(l.Vazia() ? QString() : valorUnitario(l.ValorUnitario));
    ui_->edtValorTotal->setText(l.Vazia() ? QString() : dinheiro(l.ValorTotal));
    ui_->edtSerie->setText(qs(l.Serie));
    // Hidden (the checkout shows only the product search), the grid is not
    // laid out again for every line: its columns fit all rows' texts.
    if (isVisible())
        recarregarGrade();
    ui_->rtgProdutoConsulta->setVisible(painel_->ConsultaVisivel());
    ui_->btnImportarComanda->setVisible(painel_->BotaoComandaVisivel());
    ui_->rtgEdicao->setEnabled(!painel_->Visualizar());
    atualizando_ = false;
}

void TfrmRegistroProduto::recarregarGrade() {
    modelo_->recarregar();
    if (const int atual = static_cast<int>(painel_->IndiceAtual()); atual < linhasMostradas(*painel_))
        ui_->lvwRegistroItem->selectRow(atual);
    else
        ui_->lvwRegistroItem->clearSelection();
}

void TfrmRegistroProduto::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    recarregarGrade();
}

void TfrmRegistroProduto::focar(CampoPainel campo) {
    // After the event being handled, as the original posts its focus moves.
    QTimer::singleShot(0, this, [this, campo] {
        switch (campo) {
        case CampoPainel::Produto: ui_->edtProduto->setFocus(); ui_->edtProduto->selectAll(); break;
        case CampoPainel::Quantidade: ui_->edtQuantidade->setFocus(); ui_->edtQuantidade->selectAll(); break;
        case CampoPainel::ValorUnitario: ui_->edtValorUnitario->setFocus(); ui_->edtValorUnitario->selectAll(); break;
        case CampoPainel::Serie: ui_->edtSerie->setFocus(); break;
        case CampoPainel::ConsultaProduto: consulta_->FocoEmSearch(); break;
        case CampoPainel::NumeroPedido: ui_->edtNumeroPedido->setFocus(); break;
        case CampoPainel::Obs: ui_->edtObs->setFocus(); break;
        case CampoPainel::NumeroComanda: ui_->edtNumeroComanda->setFocus(); break;
        case CampoPainel::Valor: break;
        }
    });
}

bool TfrmRegistroProduto::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tipo = evento->type();
    if (objeto == ui_->edtProduto && tipo == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const QString t = k->text();
        // The code field takes digits, "." and, for kits, the letters of "KIT"; "+" and "-" are commands.
        if (t.size() == 1 && t[0].isPrint() && t != "+" && t != "-" &&
            !painel_->CaractereAceito(static_cast<char32_t>(t[0].unicode())))
            return true;
    }
    if (tipo == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->isAutoRepeat() || modificador(k->key()))
            return false;
        if (objeto == ui_->edtProduto) {
            edtProdutoKeyUp(k->key(), k->text());
            return false;
        }
        if (objeto == consulta_->campoBusca() || objeto == consulta_->grade()) {
            ConsultaProdutoKeyUp(k->key(), objeto == consulta_->campoBusca());
            return false;
        }
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && objeto == ui_->edtQuantidade)
            focar(CampoPainel::ValorUnitario);
        else if (enter && objeto == ui_->edtValorUnitario)
            focar(CampoPainel::Serie);
        else if (objeto == ui_->edtSerie)
            painel_->edtSerieKeyUp(tecla(k->key()), k->text().isEmpty() ? 0 : k->text()[0].unicode(),
                                   ss(ui_->edtSerie->text()));
        else if (objeto == ui_->edtNumeroComanda && enter)
            importarComanda();
        else if (objeto == ui_->edtNumeroComanda && k->key() == Qt::Key_Escape)
            ui_->rtgImportarComanda->hide();
        return false;
    }
    if (tipo == QEvent::FocusOut && !atualizando_) {
        if (objeto == ui_->edtProduto)
            edtProdutoExit();
        else if (objeto == ui_->edtQuantidade || objeto == ui_->edtValorUnitario)
            edtQuantidadeExit();
        else if (objeto == ui_->edtSerie)
            edtSerieExit();
    }
    return false;
}

void TfrmRegistroProduto::edtProdutoKeyUp(int k, const QString& texto) {
    painel_->SetCodigo(ss(ui_->edtProduto->text()));
    painel_->edtProdutoKeyUp(tecla(k), texto.isEmpty() ? 0 : static_cast<char32_t>(texto[0].unicode()));
    atualizarTela();
}

void TfrmRegistroProduto::edtProdutoExit() {
    // The pick list took the focus: the code is confirmed from there.
    if (painel_->ConsultaVisivel())
        return;
    painel_->SetCodigo(ss(ui_->edtProduto->text()));
    painel_->edtProdutoExit();
}

void TfrmRegistroProduto::edtQuantidadeExit() {
    painel_->edtQuantidadeExit(ss(ui_->edtQuantidade->text()), ss(ui_->edtValorUnitario->text()));
}

void TfrmRegistroProduto::edtSerieExit() { painel_->edtSerieExit(ss(ui_->edtSerie->text())); }

void TfrmRegistroProduto::ConsultaProdutoKeyUp(int k, bool doCampoBusca) {
    auto* busca = static_cast<QLineEdit*>(consulta_->campoBusca());
    painel_->ConsultaProdutoKeyUp(tecla(k), doCampoBusca, ss(busca->text()));
}

void TfrmRegistroProduto::mostrarDadosAuxiliares() {
    painel_->AbrirDadosAuxiliares(ss(ui_->edtSerie->text()));
    const LinhaItem& l = painel_->LinhaAtual();
    ui_->edtNumeroPedido->setText(qs(l.NumeroPedido));
    ui_->edtNumeroItemPedido->setText(qs(l.NumeroItemPedido));
    ui_->edtDataFabricacao->setText(dataTexto(l.DataFabricacao));
    ui_->edtDataValidade->setText(dataTexto(l.DataValidade));
    ui_->edtDataEngarrafamento->setText(dataTexto(l.DataEngarrafamento));
    ui_->edtObs->setPlainText(qs(l.Obs));
    ui_->edtObs->setVisible(painel_->Politica().textoVenda);
    ui_->lblObs->setVisible(painel_->Politica().textoVenda);
    ui_->rtgDadosAuxiliares->show();
    focar(CampoPainel::NumeroPedido);
}

void TfrmRegistroProduto::fecharDadosAuxiliares() {
    painel_->SetDadosAuxiliares(ss(ui_->edtNumeroPedido->text()), ss(ui_->edtNumeroItemPedido->text()),
                                lerData(ui_->edtDataFabricacao->text()), lerData(ui_->edtDataValidade->text()),
                                lerData(ui_->edtDataEngarrafamento->text()), ss(ui_->edtObs->toPlainText()));
    ui_->rtgDadosAuxiliares->hide();
    focar(CampoPainel::Serie);
}

void TfrmRegistroProduto::importarComanda() {
    bool ok = false;
    const int numero = ui_->edtNumeroComanda->text().trimmed().toInt(&ok);
    ui_->rtgImportarComanda->hide();
    painel_->ImportarComanda(ok ? numero : 0);
}

TfrmOrcamentoProduto::TfrmOrcamentoProduto(std::shared_ptr<PainelItens> painel, QWidget* parent)
    : TfrmRegistroProduto(std::move(painel), parent) {
    setObjectName("TfrmOrcamentoProduto");
    if (auto* lista = findChild<QWidget*>("lvwRegistroItem"))
        lista->setObjectName("lvwOrcamentoItem");
}

} // namespace qv
