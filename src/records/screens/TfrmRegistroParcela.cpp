#include "records/screens/TfrmRegistroParcela.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "records/screens/ModeloTabelaPainel.h"
#include "records/screens/TextoTela.h"
#include "ui_TfrmRegistroParcela.h"

namespace qv {

namespace {

QDate paraQDateRegistroParcela(DateTime d) {
    const DateParts p = d.parts();
    return QDate(p.year, p.month, p.day);
}

DateTime deQDateRegistroParcela(const QDate& d) { return DateTime::fromDate(d.year(), d.month(), d.day()).value_or(DateTime()); }

} // namespace

TfrmRegistroParcela::TfrmRegistroParcela(std::shared_ptr<PainelParcelas> painel, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmRegistroParcela>()), painel_(std::move(painel)) {
    ui_->setupUi(this);
    PainelParcelas* p = painel_.get();
    auto l = [p](int i) -> const LinhaParcela& { return p->Linhas()[static_cast<std::size_t>(i)]; };
    modelo_ = new ModeloTabelaPainel(
        [p] { return static_cast<int>(p->Linhas().size()); },
        {
            {"Nº", [l](int i) { return l(i).v.NumeroParcela > 0 ? QString::number(l(i).v.NumeroParcela) : QString(); }, true},
            {"Valor", [l](int i) { return dinheiro(l(i).v.Valor); }, true},
            {"Juros", [l](int i) { return dinheiro(l(i).v.Juros); }, true},
            {"Desconto", [l](int i) { return dinheiro(l(i).v.Desconto); }, true},
            {"Valor Total", [l](int i) { return dinheiro(l(i).v.ValorTotal); }, true},
            {"Forma de Pagamento", [l](int i) { return qs(l(i).TipoDocumento_Desc); }},
            {"Prazo", [l](int i) { return QString::number(l(i).v.Prazo); }, true},
            {"Vencimento", [l](int i) { return dataTexto(l(i).v.Vencimento); }},
            {"Banco", [l](int i) { return qs(l(i).Banco_Desc); }},
            {"Classificação", [l](int i) { return qs(l(i).PlanoContas_Desc); }},
        },
        this);
    ui_->lvwParcela->setModel(modelo_);
    AjustarColunas(ui_->lvwParcela, 5);
    ui_->edtTipoDocumentoNumParcela->setValidator(nullptr);
    ui_->cbxTipoDocumentoDescrIcao->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(ui_->edtValor), static_cast<QWidget*>(ui_->edtPrazo),
                       static_cast<QWidget*>(ui_->edtVencimento), static_cast<QWidget*>(ui_->edtTipoDocumentoNumParcela)})
        w->installEventFilter(this);

    connect(ui_->btnIncluir, &QPushButton::clicked, this, [this] {
        painel_->SetNumeroParcelas(ss(ui_->edtTipoDocumentoNumParcela->text()));
        painel_->btnIncluirClick();
    });
    connect(ui_->btnReparcelar, &QPushButton::clicked, this, [this] {
        painel_->SetNumeroParcelas(ss(ui_->edtTipoDocumentoNumParcela->text()));
        painel_->btnReparcelarClick();
    });
    connect(ui_->btnExcluirEnd, &QPushButton::clicked, this, [this] { painel_->btnExcluirEndClick(); });
    connect(ui_->cbxTipoDocumentoDescrIcao, &QComboBox::activated, this,
            [this](int i) { painel_->SelecionarTipoCabecalho(i); });
    connect(ui_->cbxTipoDocumento_Desc, &QComboBox::activated, this, [this](int i) { painel_->AlterarParcela(i); });
    connect(ui_->lvwParcela, &QTableView::clicked, this,
            [this](const QModelIndex& i) { painel_->SelecionarLinha(static_cast<std::size_t>(i.row())); });

    painel_->AoMudar = [this] { atualizarTela(); };
    atualizarTela();
}

TfrmRegistroParcela::~TfrmRegistroParcela() { painel_->AoMudar = nullptr; }

void TfrmRegistroParcela::atualizarTela() {
    if (atualizando_)
        return;
    atualizando_ = true;
    QStringList tipos;
    for (const TipoDocumentoLocal& t : painel_->TiposDocumento())
        tipos << qs(t.Descricao);
    for (QComboBox* c : {ui_->cbxTipoDocumentoDescrIcao, ui_->cbxTipoDocumento_Desc}) {
        QStringList atuais;
        for (int i = 0; i < c->count(); ++i)
            atuais << c->itemText(i);
        if (atuais != tipos) {
            c->clear();
            c->addItems(tipos);
        }
    }
    ui_->cbxTipoDocumentoDescrIcao->setCurrentIndex(painel_->TipoCabecalho());
    ui_->edtTipoDocumentoNumParcela->setText(qs(painel_->NumeroParcelas()));
    ui_->lblResumo->setText(qs(painel_->Resumo()));
    modelo_->recarregar();
    const bool temLinha = painel_->IndiceAtual() < painel_->Linhas().size();
    ui_->lytEdicao->setEnabled(temLinha && !painel_->Visualizar());
    ui_->pnlCabecalho->setEnabled(!painel_->Visualizar());
    if (temLinha) {
        const LinhaParcela& l = painel_->Linhas()[painel_->IndiceAtual()];
        ui_->lvwParcela->selectRow(static_cast<int>(painel_->IndiceAtual()));
        ui_->edtValor->setText(qs(l.v.Valor.toCommaString(2)));
        ui_->edtJuros->setText(dinheiro(l.v.Juros));
        ui_->edtDesconto->setText(dinheiro(l.v.Desconto));
        ui_->edtValorTotal->setText(dinheiro(l.v.ValorTotal));
        ui_->cbxTipoDocumento_Desc->setCurrentIndex(painel_->TipoLinhaAtual());
        ui_->edtPrazo->setText(QString::number(l.v.Prazo));
        ui_->edtVencimento->setDate(paraQDateRegistroParcela(l.v.Vencimento));
    } else {
        for (QLineEdit* e : {ui_->edtValor, ui_->edtJuros, ui_->edtDesconto, ui_->edtValorTotal, ui_->edtPrazo})
            e->clear();
        ui_->cbxTipoDocumento_Desc->setCurrentIndex(-1);
    }
    ui_->edtVencimento->setEnabled(temLinha && painel_->Politica().vencimentoEditavel);
    atualizando_ = false;
}

bool TfrmRegistroParcela::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tipo = evento->type();
    if (objeto == ui_->cbxTipoDocumentoDescrIcao && tipo == QEvent::KeyPress) {
        // The header combo takes no typed text: only the arrows move it.
        const int k = static_cast<QKeyEvent*>(evento)->key();
        return k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Tab && k != Qt::Key_Backtab;
    }
    const bool enter = tipo == QEvent::KeyRelease && (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Return ||
                                                      static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Enter);
    if ((tipo == QEvent::FocusOut || enter) && !atualizando_) {
        if (objeto == ui_->edtValor)
            painel_->edtValorExit(ss(ui_->edtValor->text()));
        else if (objeto == ui_->edtPrazo)
            painel_->edtPrazoExit(ss(ui_->edtPrazo->text()));
        else if (objeto == ui_->edtVencimento && tipo == QEvent::FocusOut)
            painel_->edtVencimentoExit(deQDateRegistroParcela(ui_->edtVencimento->date()));
        else if (objeto == ui_->edtTipoDocumentoNumParcela) {
            painel_->SetNumeroParcelas(ss(ui_->edtTipoDocumentoNumParcela->text()));
            painel_->edtTipoDocumentoNumParcelaExit();
        }
    }
    return false;
}

TfrmOrcamentoParcela::TfrmOrcamentoParcela(std::shared_ptr<PainelParcelas> painel, QWidget* parent)
    : TfrmRegistroParcela(std::move(painel), parent) {
    setObjectName("TfrmOrcamentoParcela");
}

} // namespace qv
