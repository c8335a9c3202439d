#include "pos/TfrmRegistroParcelaConsulta.h"

#include "ui_TfrmRegistroParcelaConsulta.h"

#include "data/modules/DmFinanceiros.h"
#include "platform/dataset/Dataset.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>

namespace qv {

namespace {
constexpr int kAlturaLinha = 80;
}

TfrmRegistroParcelaConsulta::TfrmRegistroParcelaConsulta(QWidget* owner, ModoCriacao modo, FonteTipos fonte)
    : TfrmPadrao(owner, modo), ui_(std::make_unique<Ui::TfrmRegistroParcelaConsulta>()), fonte_(std::move(fonte)) {
    auto* corpo = new QWidget(lytPrincipal);
    ui_->setupUi(corpo);
    layoutPrincipal()->addWidget(corpo, 1);
    rtgFrmPadraoTitulo->hide();
    ui_->lblTitulo->setStyleSheet("font-size:22px;font-weight:bold;color:#2c3e50;");
    ui_->ltbParcela->setStyleSheet("QListWidget{font-size:30px;color:#A01631;}"
                                   "QListWidget::item:selected{background:#f5d6dc;color:#A01631;}");
    ui_->lblAdicionarTipoDocumento->setStyleSheet("font-size:14px;padding:8px;");
    ui_->lblCancelarTipoDocumento->setStyleSheet("font-size:14px;padding:8px;");
    ui_->ltbParcela->installEventFilter(this);
    connect(ui_->lblAdicionarTipoDocumento, &QPushButton::clicked, this,
            &TfrmRegistroParcelaConsulta::lblAdicionarTipoDocumentoClick);
    connect(ui_->lblCancelarTipoDocumento, &QPushButton::clicked, this,
            &TfrmRegistroParcelaConsulta::lblCancelarTipoDocumentoClick);
    connect(ui_->ltbParcela, &QListWidget::itemClicked, this, [this] { lblAdicionarTipoDocumentoClick(); });
}

TfrmRegistroParcelaConsulta::~TfrmRegistroParcelaConsulta() = default;

void TfrmRegistroParcelaConsulta::FormCreate() {
    TfrmPadrao::FormCreate();
    if (!fonte_)
        fonte_ = [] {
            std::vector<TipoDocumentoPicker> tipos;
            TDmTipoDocumento dm;
            if (!dm.Buscar("status=ativo"))
                return tipos;
            Dataset& d = dm.memTable(1);
            for (int i = 0; i < d.recordCount(); ++i) {
                d.moveTo(i);
                TipoDocumentoPicker t;
                t.referencia = d.fieldByName("referencia").asInteger();
                t.Descricao = d.fieldByName("Descricao").asString();
                if (auto f = d.findField("tipo_Integracao_Cartao"))
                    t.tipo_Integracao_Cartao = f->asString();
                tipos.push_back(std::move(t));
            }
            return tipos;
        };
    Carregar();
    ocupado_ = false;
}

void TfrmRegistroParcelaConsulta::Carregar() { Preencher(fonte_ ? fonte_() : std::vector<TipoDocumentoPicker>{}); }

void TfrmRegistroParcelaConsulta::Preencher(const std::vector<TipoDocumentoPicker>& tipos) {
    tipos_ = tipos;
    QListWidget* l = ui_->ltbParcela;
    l->setUpdatesEnabled(false);
    l->clear();
    for (std::size_t i = 0; i < tipos_.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(tipos_[i].Descricao), l);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(0, kAlturaLinha));
        item->setData(Qt::UserRole, tipos_[i].referencia);
        item->setData(Qt::UserRole + 1, static_cast<int>(i));
        item->setToolTip(QString::fromStdString(tipos_[i].tipo_Integracao_Cartao));
    }
    l->setUpdatesEnabled(true);
    if (l->count() > 0)
        l->setCurrentRow(0);
}

const TipoDocumentoPicker* TfrmRegistroParcelaConsulta::Selecionado() const {
    const int r = ui_->ltbParcela->currentRow();
    if (r < 0 || r >= static_cast<int>(tipos_.size()) || !ui_->ltbParcela->currentItem() ||
        !ui_->ltbParcela->currentItem()->isSelected())
        return nullptr;
    return &tipos_[static_cast<std::size_t>(r)];
}

QListWidget* TfrmRegistroParcelaConsulta::ltbParcela() const { return ui_->ltbParcela; }

void TfrmRegistroParcelaConsulta::chamar(bool sucesso) {
    if (!FProcAdicionaTipoDocumentoVenda || ocupado_)
        return;
    // Adding needs a row: an empty list (no active type) adds nothing.
    if (sucesso && !Selecionado())
        return;
    ocupado_ = true;
    auto fim = qScopeGuard([this] { ocupado_ = false; });
    FProcAdicionaTipoDocumentoVenda(sucesso);
}

void TfrmRegistroParcelaConsulta::lblAdicionarTipoDocumentoClick() { chamar(true); }
void TfrmRegistroParcelaConsulta::lblCancelarTipoDocumentoClick() { chamar(false); }

bool TfrmRegistroParcelaConsulta::ltbParcelaKeyDown(int tecla) {
    porTecla_ = true;
    auto fim = qScopeGuard([this] { porTecla_ = false; });
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        chamar(true);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        chamar(false);
        return true;
    }
    return false;
}

bool TfrmRegistroParcelaConsulta::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ui_->ltbParcela && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // A held key repeats while the first call still runs: only the first counts.
        if (k->isAutoRepeat() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
            return true;
        if (ltbParcelaKeyDown(k->key()))
            return true;
    }
    return TfrmPadrao::eventFilter(objeto, evento);
}

} // namespace qv
