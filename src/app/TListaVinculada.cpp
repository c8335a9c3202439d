#include "app/TListaVinculada.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/FieldConversion.h"

namespace qv {
namespace {

bool dataVazia(const DateTime& d) {
    return d.milliseconds() == 0 || d.milliseconds() == 2 * DateTime::MsPerDay;
}

Dataset* tabela(TBindSource* bds) {
    Dataset* ds = bds ? bds->DataSet() : nullptr;
    return ds && ds->isActive() ? ds : nullptr;
}

QString textoValor(const std::string& tipo, const FieldValue& v, FieldType tipoCampo) {
    if (std::holds_alternative<std::monostate>(v))
        return {};
    if (tipo == "Currency" || tipoCampo == FieldType::Currency) {
        if (auto* c = std::get_if<Currency>(&v))
            return QString::fromStdString(c->toCommaString(2));
    }
    if (tipo == "Boolean") {
        if (auto* b = std::get_if<bool>(&v))
            return *b ? QStringLiteral("Sim") : QString::fromUtf8("Não");
    }
    if (tipo == "DateTime") {
        if (auto* d = std::get_if<DateTime>(&v))
            return dataVazia(*d) ? QString() : QString::fromStdString(d->toBrazilianDate());
    }
    return QString::fromStdString(fieldValueText(v));
}

} // namespace

QString textoCelulaLista(const std::string& tipoCampo, const Field& campo) {
    return textoValor(tipoCampo, campo.value(), campo.type());
}

TListaVinculada::TListaVinculada(TBindSource* bds, std::vector<ColunaConectada> colunas, QObject* parent)
    : QAbstractListModel(parent), bds_(bds), colunas_(std::move(colunas)) {
    connect(bds_, &TBindSource::alterado, this, &TListaVinculada::alterado);
}

void TListaVinculada::alterado(int mudanca, int) {
    switch (static_cast<DatasetChange>(mudanca)) {
    case DatasetChange::Scrolled:
    case DatasetChange::State:
        break;
    case DatasetChange::FieldChanged: {
        Dataset* ds = tabela(bds_);
        if (ds && ds->currentIndex() >= 0 && ds->currentIndex() < rowCount()) {
            emit dataChanged(index(ds->currentIndex()), index(ds->currentIndex()));
        }
        break;
    }
    default:
        beginResetModel();
        endResetModel();
        break;
    }
}

int TListaVinculada::rowCount(const QModelIndex& parent) const {
    Dataset* ds = tabela(bds_);
    return parent.isValid() || !ds ? 0 : ds->recordCount();
}

QVariant TListaVinculada::data(const QModelIndex& index, int role) const {
    Dataset* ds = tabela(bds_);
    if (!ds || index.row() < 0 || index.row() >= ds->recordCount())
        return {};
    // The record being edited shows its pending values.
    const bool atual = index.row() == ds->currentIndex();
    auto valor = [&](int campo) -> const FieldValue& {
        return atual ? ds->currentValue(campo) : ds->valueAt(index.row(), campo);
    };
    switch (role) {
    case RoleTextos: {
        QVariantMap m;
        for (const ColunaConectada& c : colunas_) {
            const int i = ds->fieldIndex(c.Campo);
            if (i >= 0)
                m.insert(QString::fromStdString(c.ObjetoTexto),
                         textoValor(c.TipoCampo, valor(i), ds->fieldDef(i).type));
        }
        return m;
    }
    case RoleTag: {
        const int i = ds->fieldIndex("referencia");
        if (i < 0)
            return 0;
        const FieldValue& v = valor(i);
        if (auto* n = std::get_if<std::int64_t>(&v))
            return static_cast<int>(*n);
        return 0;
    }
    case RoleCheck: {
        const int i = ds->fieldIndex("checkItem");
        if (i < 0)
            return QStringLiteral("N");
        const FieldValue& v = valor(i);
        const bool marcado = std::holds_alternative<bool>(v) && std::get<bool>(v);
        return marcado ? QStringLiteral("S") : QStringLiteral("N");
    }
    default:
        return {};
    }
}

TGradeVinculada::TGradeVinculada(TBindSource* bds, std::vector<Coluna> colunas, QObject* parent)
    : QAbstractTableModel(parent), bds_(bds), colunas_(std::move(colunas)) {
    connect(bds_, &TBindSource::alterado, this, [this](int mudanca, int) {
        if (mudanca == static_cast<int>(DatasetChange::Scrolled) ||
            mudanca == static_cast<int>(DatasetChange::State))
            return;
        beginResetModel();
        endResetModel();
    });
}

int TGradeVinculada::rowCount(const QModelIndex& parent) const {
    Dataset* ds = tabela(bds_);
    return parent.isValid() || !ds ? 0 : ds->recordCount();
}

int TGradeVinculada::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QVariant TGradeVinculada::data(const QModelIndex& index, int role) const {
    Dataset* ds = tabela(bds_);
    if (!ds || role != Qt::DisplayRole || index.row() >= ds->recordCount())
        return {};
    const Coluna& c = colunas_[static_cast<std::size_t>(index.column())];
    const int i = ds->fieldIndex(c.Campo);
    if (i < 0)
        return {};
    const bool atual = index.row() == ds->currentIndex();
    return textoValor(c.TipoCampo, atual ? ds->currentValue(i) : ds->valueAt(index.row(), i),
                      ds->fieldDef(i).type);
}

QVariant TGradeVinculada::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(colunas_.size())) {
        return {};
    }
    return colunas_[static_cast<std::size_t>(section)].Cabecalho;
}

} // namespace qv
