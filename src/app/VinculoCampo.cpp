#include "app/VinculoCampo.h"

#include "app/Controles.h"
#include "app/TBindSource.h"
#include "app/TcmdPadrao.h"
#include "data/common/ExibirMensagem.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {
namespace {

bool dataZero(const DateTime& d) {
    // 30/12/1899 and 01/01/1900 at midnight stand for "no date".
    return d.milliseconds() == 0 || d.milliseconds() == 2 * DateTime::MsPerDay;
}

} // namespace

VinculoCampo::VinculoCampo(QObject* dono, TcmdPadrao& cmd, QWidget* controle, TBindSource* bds, QString campo,
                           Tipo tipo, bool checkPorTexto)
    : QObject(dono), cmd_(cmd), controle_(controle), bds_(bds), campo_(std::move(campo)), tipo_(tipo),
      checkPorTexto_(checkPorTexto) {}

void VinculoCampo::ativar() {
    if (ativo_)
        return;
    ativo_ = true;
    if (bds_ != nullptr) {
        connect(bds_, &TBindSource::alterado, this, [this](int mudanca, int campo) {
            // Another field's change must not overwrite what is being typed here.
            Dataset* ds = bds_->DataSet();
            switch (static_cast<DatasetChange>(mudanca)) {
            case DatasetChange::Structure:
                return;
            case DatasetChange::FieldChanged:
                if (ds && campo >= 0 && campo != ds->fieldIndex(campo_.toStdString()))
                    return;
                break;
            case DatasetChange::State:
                // Entering an edit keeps what the control shows; a new row starts blank.
                if (ds && ds->state() == DatasetState::Edit)
                    return;
                break;
            default:
                break;
            }
            mostrar();
        });
    }
    if (tipo_ != Tipo::Check) {
        cmd_.SetGravacao(controle_, [this](QWidget*) { gravar(); });
    }
    mostrar();
}

QString VinculoCampo::textoDoControle() const {
    if (auto* e = qobject_cast<QLineEdit*>(controle_.data()))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(controle_.data()))
        return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(controle_.data()))
        return m->toPlainText();
    return {};
}

void VinculoCampo::escreverNoControle(const QString& texto) {
    if (auto* e = qobject_cast<QLineEdit*>(controle_.data())) {
        if (e->text() != texto)
            e->setText(texto);
    } else if (auto* c = qobject_cast<QComboBox*>(controle_.data())) {
        if (c->currentText() != texto)
            c->setEditText(texto);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(controle_.data())) {
        if (m->toPlainText() != texto)
            m->setPlainText(texto);
    }
}

void VinculoCampo::mostrar() {
    if (!controle_ || mostrando_)
        return;
    mostrando_ = true;
    Dataset* ds = bds_ ? bds_->DataSet() : nullptr;
    std::optional<Field> f;
    if (ds != nullptr && ds->isActive())
        f = ds->findField(campo_.toStdString());
    const bool temLinha = f && (ds->currentIndex() >= 0 || ds->state() == DatasetState::Insert);
    if (tipo_ == Tipo::Check) {
        auto* k = qobject_cast<QCheckBox*>(controle_.data());
        const bool marcado = temLinha && (checkPorTexto_ ? f->asString() == "S" : f->asBoolean());
        if (k && k->isChecked() != marcado) {
            const QSignalBlocker b(k);
            k->setChecked(marcado);
        }
    } else if (!temLinha || f->isNull()) {
        escreverNoControle(QString());
    } else if (tipo_ == Tipo::Data || f->type() == FieldType::DateTime) {
        const DateTime d = f->asDateTime();
        escreverNoControle(dataZero(d) ? QString() : QString::fromStdString(d.toBrazilianDate()));
    } else if (f->type() == FieldType::Currency && tipo_ == Tipo::Texto) {
        // Money reads as money: two decimals after the comma, thousands marked.
        escreverNoControle(QString::fromStdString(f->asCurrency().toDisplayString(2)));
    } else {
        escreverNoControle(QString::fromStdString(f->asString()));
    }
    mostrando_ = false;
}

bool VinculoCampo::gravar() {
    if (!controle_ || tipo_ == Tipo::Check)
        return true;
    Dataset* ds = bds_ ? bds_->DataSet() : nullptr;
    if (ds == nullptr || !ds->isActive())
        return false;
    auto f = ds->findField(campo_.toStdString());
    if (!f)
        return false;
    QString texto = textoDoControle();
    if (tipo_ == Tipo::Data && texto == QLatin1String("//"))
        texto.clear();
    QString atual;
    if (!f->isNull()) {
        if (f->type() == FieldType::DateTime) {
            const DateTime d = f->asDateTime();
            atual = dataZero(d) ? QString() : QString::fromStdString(d.toBrazilianDate());
        } else if (f->type() == FieldType::Currency && tipo_ == Tipo::Texto) {
            atual = QString::fromStdString(f->asCurrency().toDisplayString(2));
        } else {
            atual = QString::fromStdString(f->asString());
        }
    }
    if (texto == atual)
        return true;
    // Only a screen that edits writes into a record it is not already changing.
    const TDefinicaoFuncao* d = cmd_.RetornarDefinicaoFuncao(controle_->objectName());
    if (ds->state() == DatasetState::Browse && d != nullptr && !d->ativo)
        return false;
    try {
        if (ds->state() == DatasetState::Browse)
            ds->edit();
        auto campo = ds->fieldByName(campo_.toStdString());
        if (texto.isEmpty()) {
            campo.clear();
        } else if (campo.type() == FieldType::DateTime) {
            auto data = DateTime::parseBrazilian(texto.toStdString());
            if (!data)
                throw DatasetError("data inválida: " + texto.toStdString());
            campo.setDateTime(*data);
        } else {
            campo.setString(texto.toStdString());
        }
        return true;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir("ucmdPadrao",
                                "VinculoCampo em frmPadrao : valor não gravado no campo <S1> : <S2>",
                                {campo_.toStdString(), e.what()});
        mostrar();
        return false;
    }
}

} // namespace qv
