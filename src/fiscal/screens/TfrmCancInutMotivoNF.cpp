#include "fiscal/screens/TfrmCancInutMotivoNF.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

TfrmCancInutMotivoNF::TfrmCancInutMotivoNF(const QString& titulo, bool faixa, QWidget* dono) : QDialog(dono) {
    setObjectName(QStringLiteral("frmCancInutMotivoNF"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Motivo") : titulo);
    auto* l = new QVBoxLayout(this);
    Rectangle1 = new QWidget(this);
    auto* l1 = new QVBoxLayout(Rectangle1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(new QLabel(QStringLiteral("Motivo"), Rectangle1));
    memMotivo = new QPlainTextEdit(Rectangle1);
    memMotivo->setObjectName(QStringLiteral("memMotivo"));
    memMotivo->setMinimumSize(420, 110);
    l1->addWidget(memMotivo);
    l->addWidget(Rectangle1);

    Rectangle2 = new QWidget(this);
    auto* f = new QFormLayout(Rectangle2);
    f->setContentsMargins(0, 0, 0, 0);
    auto numero = [this](const char* nome, const QString& texto) {
        auto* e = new QLineEdit(texto, Rectangle2);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtModelo = numero("edtModelo", QStringLiteral("55"));
    edtSerie = numero("edtSerie", QStringLiteral("001"));
    edtNumeroIni = numero("edtNumeroIni", {});
    edtNumeroFin = numero("edtNumeroFin", {});
    edtNumeroIni->setMaxLength(9);
    edtNumeroFin->setMaxLength(9);
    f->addRow(QStringLiteral("Modelo"), edtModelo);
    f->addRow(QString::fromUtf8("Série"), edtSerie);
    f->addRow(QString::fromUtf8("Número Inicial"), edtNumeroIni);
    f->addRow(QString::fromUtf8("Número Final"), edtNumeroFin);
    memMotivo2 = new QPlainTextEdit(Rectangle2);
    memMotivo2->setObjectName(QStringLiteral("memMotivo2"));
    memMotivo2->setMinimumSize(420, 90);
    f->addRow(QStringLiteral("Motivo"), memMotivo2);
    l->addWidget(Rectangle2);
    Rectangle1->setVisible(!faixa);
    Rectangle2->setVisible(faixa);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    auto* btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* btnOk = new QPushButton(QStringLiteral("Gravar"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    botoes->addWidget(btnCancelar);
    botoes->addWidget(btnOk);
    l->addLayout(botoes);
    connect(btnCancelar, &QPushButton::clicked, this, [this] {
        Cancelar = false;
        reject();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TfrmCancInutMotivoNF::btnOkClick() {
    if (Rectangle2->isVisibleTo(this)) {
        Idi = edtNumeroIni->text().trimmed();
        Idf = edtNumeroFin->text().trimmed();
        Serie = edtSerie->text().trimmed();
        Modelo = edtModelo->text().trimmed();
        Motivo = memMotivo2->toPlainText().trimmed();
    } else {
        Motivo = memMotivo->toPlainText().trimmed();
    }
    Cancelar = true;
    accept();
}

} // namespace qv
