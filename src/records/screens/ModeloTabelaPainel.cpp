#include "records/screens/ModeloTabelaPainel.h"

#include <QHeaderView>
#include <QTableView>

namespace qv {

ModeloTabelaPainel::ModeloTabelaPainel(std::function<int()> linhas, std::vector<Coluna> colunas, QObject* parent)
    : QAbstractTableModel(parent), linhas_(std::move(linhas)), colunas_(std::move(colunas)) {}

int ModeloTabelaPainel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : linhas_(); }

int ModeloTabelaPainel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QVariant ModeloTabelaPainel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= linhas_() || index.column() >= static_cast<int>(colunas_.size()))
        return {};
    const Coluna& c = colunas_[static_cast<std::size_t>(index.column())];
    if (role == Qt::DisplayRole)
        return c.texto(index.row());
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignVCenter | (c.numero ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant ModeloTabelaPainel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < static_cast<int>(colunas_.size()))
        return colunas_[static_cast<std::size_t>(section)].titulo;
    return {};
}

void ModeloTabelaPainel::recarregar() {
    beginResetModel();
    endResetModel();
}

void AjustarColunas(QTableView* lista, int colunaLarga) {
    lista->setWordWrap(false);
    lista->verticalHeader()->hide();
    lista->verticalHeader()->setDefaultSectionSize(lista->fontMetrics().height() + 8);
    lista->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lista->horizontalHeader()->setSectionResizeMode(colunaLarga, QHeaderView::Stretch);
}

} // namespace qv
