#include "records/screens/TfrmRegistroComplemento.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "records/screens/TextoTela.h"
#include "ui_TfrmRegistroComplemento.h"

namespace qv {

namespace {

QDate paraQDate(DateTime d) {
    const DateParts p = d.parts();
    return QDate(p.year, p.month, p.day);
}

DateTime deQDate(const QDate& d) { return DateTime::fromDate(d.year(), d.month(), d.day()).value_or(DateTime()); }

void preencher(QComboBox* c, const ListaComplemento& l) {
    QStringList itens;
    for (const OpcaoLista& o : l.itens)
        itens << qs(o.texto);
    QStringList atuais;
    for (int i = 0; i < c->count(); ++i)
        atuais << c->itemText(i);
    if (atuais != itens) {
        c->clear();
        c->addItems(itens);
    }
    c->setCurrentIndex(l.selecionado);
}

} // namespace

TfrmRegistroComplemento::TfrmRegistroComplemento(std::shared_ptr<PainelComplemento> painel, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmRegistroComplemento>()), painel_(std::move(painel)) {
    ui_->setupUi(this);
    // Money edits: digits and the comma only.
    auto* dinheiroValido = new QRegularExpressionValidator(QRegularExpression("[0-9]*,?[0-9]{0,2}"), this);
    for (int c = 0; c < PainelComplemento::QuantosDinheiro; ++c) {
        edit(static_cast<PainelComplemento::Dinheiro>(c))->setValidator(dinheiroValido);
        edit(static_cast<PainelComplemento::Dinheiro>(c))->installEventFilter(this);
    }
    for (QWidget* w : {static_cast<QWidget*>(ui_->edtDataEmissao), static_cast<QWidget*>(ui_->edtDataPrevisaoEntrega),
                       static_cast<QWidget*>(ui_->edtDescricao), static_cast<QWidget*>(ui_->edtDocumento),
                       static_cast<QWidget*>(ui_->memObservacao)})
        w->installEventFilter(this);
    for (QComboBox* c : {ui_->cbxVendedor, ui_->cbxClassificacaoConta, ui_->cbxBanco, ui_->cbxFreteTipo,
                         ui_->cbxTransportadora})
        c->installEventFilter(this);
    const std::pair<QComboBox*, int> listas[] = {{ui_->cbxVendedor, 0}, {ui_->cbxClassificacaoConta, 1},
                                                 {ui_->cbxBanco, 2}, {ui_->cbxFreteTipo, 3},
                                                 {ui_->cbxTransportadora, 4}};
    for (const auto& [combo, qual] : listas) {
        connect(combo, &QComboBox::activated, this, [this, q = qual](int i) { painel_->SelecionarLista(q, i); });
    }
    painel_->AoMudar = [this] { atualizarTela(); };
    atualizarTela();
}

TfrmRegistroComplemento::~TfrmRegistroComplemento() { painel_->AoMudar = nullptr; }

QLineEdit* TfrmRegistroComplemento::edit(PainelComplemento::Dinheiro campo) const {
    switch (campo) {
    case PainelComplemento::Valor: return ui_->edtValor;
    case PainelComplemento::Juros: return ui_->edtJuros;
    case PainelComplemento::Desconto: return ui_->edtDesconto;
    case PainelComplemento::Frete: return ui_->edtFrete;
    default: return ui_->edtDespesa;
    }
}

void TfrmRegistroComplemento::atualizarTela() {
    if (atualizando_)
        return;
    atualizando_ = true;
    ui_->edtDataEmissao->setDate(paraQDate(painel_->RetornoDataEmissao()));
    ui_->edtDataPrevisaoEntrega->setDate(paraQDate(painel_->RetornoDataPrevisaoEntrega()));
    ui_->edtDescricao->setText(qs(painel_->RetornoDescricao()));
    ui_->edtDocumento->setText(qs(painel_->RetornoDocumento()));
    for (int c = 0; c < PainelComplemento::QuantosDinheiro; ++c) {
        const auto campo = static_cast<PainelComplemento::Dinheiro>(c);
        edit(campo)->setText(qs(painel_->Texto(campo)));
    }
    ui_->edtFrete->setEnabled(painel_->FreteHabilitado());
    preencher(ui_->cbxVendedor, painel_->Vendedores());
    preencher(ui_->cbxClassificacaoConta, painel_->PlanosContas());
    preencher(ui_->cbxBanco, painel_->Bancos());
    preencher(ui_->cbxFreteTipo, painel_->FreteTipos());
    preencher(ui_->cbxTransportadora, painel_->Transportadoras());
    for (QWidget* w : {static_cast<QWidget*>(ui_->cbxBanco), static_cast<QWidget*>(ui_->lblBanco),
                       static_cast<QWidget*>(ui_->cbxClassificacaoConta), static_cast<QWidget*>(ui_->lblClassificacaoConta)})
        w->setVisible(painel_->BancoContaVisiveis());
    QString obs = qs(painel_->RetornoObs());
    obs.replace("\r\n", "\n");
    if (obs.endsWith('\n'))
        obs.chop(1);
    if (ui_->memObservacao->toPlainText() != obs)
        ui_->memObservacao->setPlainText(obs);
    ui_->lytComplemento->setEnabled(!painel_->Visualizar());
    atualizando_ = false;
}

bool TfrmRegistroComplemento::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        // The lists take no typed text: only the arrows move them.
        if (qobject_cast<QComboBox*>(objeto)) {
            const int k = static_cast<QKeyEvent*>(evento)->key();
            return k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Tab && k != Qt::Key_Backtab;
        }
    }
    if (evento->type() != QEvent::FocusOut || atualizando_)
        return false;
    for (int c = 0; c < PainelComplemento::QuantosDinheiro; ++c) {
        const auto campo = static_cast<PainelComplemento::Dinheiro>(c);
        if (objeto == edit(campo)) {
            painel_->edtDinheiroExit(campo, ss(edit(campo)->text()));
            return false;
        }
    }
    if (objeto == ui_->edtDataEmissao)
        painel_->edtDataEmissaoExit(deQDate(ui_->edtDataEmissao->date()));
    else if (objeto == ui_->edtDataPrevisaoEntrega)
        painel_->edtDataPrevisaoEntregaExit(deQDate(ui_->edtDataPrevisaoEntrega->date()));
    else if (objeto == ui_->edtDescricao)
        painel_->SetDescricao(ss(ui_->edtDescricao->text()));
    else if (objeto == ui_->edtDocumento)
        painel_->SetDocumento(ss(ui_->edtDocumento->text()));
    else if (objeto == ui_->memObservacao)
        painel_->SetTextoObs(ss(ui_->memObservacao->toPlainText()));
    return false;
}

} // namespace qv
