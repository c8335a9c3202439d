#include "app/TfrmAvancarVoltar.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace qv {

TfrmAvancarVoltar::TfrmAvancarVoltar(QWidget* parent) : QWidget(parent) {
    setObjectName("frmAvancarVoltar");
    lytAvancarVoltar = new QWidget(this);
    lytAvancarVoltar->setObjectName("lytAvancarVoltar");
    auto* l = new QHBoxLayout(lytAvancarVoltar);
    l->setContentsMargins(0, 8, 15, 8);
    const char* estilo = "QPushButton{background:#1abc9c;color:white;font-size:14px;border-radius:3px;"
                         "padding:6px 14px;} QPushButton:disabled{background:#95a5a6;}";
    btnVoltar = new QPushButton("<<  Voltar", lytAvancarVoltar);
    btnAvancar = new QPushButton("Avançar  >>", lytAvancarVoltar);
    btnVoltar->setObjectName("btnVoltar");
    btnAvancar->setObjectName("btnAvancar");
    for (QPushButton* b : {btnVoltar, btnAvancar}) {
        b->setStyleSheet(estilo);
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
    }
    l->addStretch();
    connect(btnVoltar, &QPushButton::clicked, this, &TfrmAvancarVoltar::btnVoltarClick);
    connect(btnAvancar, &QPushButton::clicked, this, &TfrmAvancarVoltar::btnAvancarClick);
}

void TfrmAvancarVoltar::Colocar(QWidget* destino, QTabWidget* tab) {
    if (!destino)
        return;
    if (!destino->layout())
        new QVBoxLayout(destino);
    QLayout* l = destino->layout();
    for (int i = l->count() - 1; i >= 0; --i) {
        QLayoutItem* item = l->takeAt(i);
        if (QWidget* w = item->widget(); w && w != lytAvancarVoltar)
            w->hide();
        delete item;
    }
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lytAvancarVoltar);
    lytAvancarVoltar->show();
    Tab = tab;
    VerificarPosicao();
}

void TfrmAvancarVoltar::btnVoltarClick() {
    if (Tab && Tab->currentIndex() > 0)
        Tab->setCurrentIndex(Tab->currentIndex() - 1);
    VerificarPosicao();
}

void TfrmAvancarVoltar::btnAvancarClick() {
    if (Tab && Tab->currentIndex() < Tab->count() - 1)
        Tab->setCurrentIndex(Tab->currentIndex() + 1);
    VerificarPosicao();
}

void TfrmAvancarVoltar::VerificarPosicao() {
    btnVoltar->setEnabled(true);
    btnAvancar->setEnabled(true);
    if (!Tab)
        return;
    // As the screens were drawn: the first page is the list, never stepped back into.
    btnVoltar->setEnabled(Tab->currentIndex() > 1);
    btnAvancar->setEnabled(Tab->currentIndex() < Tab->count() - 1);
}

} // namespace qv
