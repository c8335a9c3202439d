#include "app/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace qv {

std::unique_ptr<QMessageBox> QtMessageService::criarCaixa(DialogKind kind, const std::string& text,
                                                          QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QCoreApplication::applicationName());
    box->setText(QString::fromStdString(text));
    box->setTextFormat(Qt::PlainText);
    switch (kind) {
    case DialogKind::Error:
        box->setIcon(QMessageBox::Critical);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case DialogKind::Confirmation:
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
        break;
    case DialogKind::Warning:
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case DialogKind::Information:
        box->setIcon(QMessageBox::Information);
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    return box;
}

DialogResult QtMessageService::resultado(int botao) {
    switch (botao) {
    case QMessageBox::Yes:
        return DialogResult::Yes;
    case QMessageBox::No:
        return DialogResult::No;
    default:
        return DialogResult::Ok;
    }
}

DialogResult QtMessageService::show(DialogKind kind, const std::string& text) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() != app->thread()) {
        DialogResult r = DialogResult::Ok;
        QMetaObject::invokeMethod(
            app, [&] { r = show(kind, text); }, Qt::BlockingQueuedConnection);
        return r;
    }
    auto box = criarCaixa(kind, text, QApplication::activeWindow());
    return resultado(box->exec());
}

} // namespace qv
