#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class QTableView;

namespace qv {

// One table model for every panel list: the rows and the text of each
// column come from the panel's model; money, quantities and dates arrive
// already in the Brazilian form.
class ModeloTabelaPainel final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString titulo;
        std::function<QString(int linha)> texto;
        bool numero = false; // right-aligned
    };

    ModeloTabelaPainel(std::function<int()> linhas, std::vector<Coluna> colunas, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The panel changed: the rows are read again.
    void recarregar();

private:
    std::function<int()> linhas_;
    std::vector<Coluna> colunas_;
};

// Columns as wide as their texts, the description column taking the rest;
// one line per row.
void AjustarColunas(QTableView* lista, int colunaLarga);

} // namespace qv
