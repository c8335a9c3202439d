#pragma once

#include "app/LayoutLista.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace qv {

class Dataset;
class TBindSource;
class Field;

// Text of a list cell by the catalog type: money with two decimals and a
// comma, "Sim"/"Não", dates as dd/mm/yyyy (the empty dates show empty).
QString textoCelulaLista(const std::string& tipoCampo, const Field& campo);

// A list bound to a table: one item per record, the text objects filled from
// the named fields, the check mark from the field "checkItem".
class TListaVinculada final : public QAbstractListModel {
    Q_OBJECT
public:
    TListaVinculada(TBindSource* bds, std::vector<ColunaConectada> colunas, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    TBindSource* bds() const { return bds_; }

private:
    void alterado(int mudanca, int campo);
    TBindSource* bds_;
    std::vector<ColunaConectada> colunas_;
};

// A grid bound to a table: one column per shown catalog field.
class TGradeVinculada final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString Cabecalho;
        std::string Campo;
        std::string TipoCampo;
    };
    TGradeVinculada(TBindSource* bds, std::vector<Coluna> colunas, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TBindSource* bds_;
    std::vector<Coluna> colunas_;
};

} // namespace qv
