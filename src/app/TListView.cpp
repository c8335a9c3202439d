#include "app/TListView.h"

#include "app/TListViewDelegate.h"

#include <QMouseEvent>

namespace qv {

int TListViewItens::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(itens_.size());
}

QVariant TListViewItens::data(const QModelIndex& index, int role) const {
    const TListViewItem* it = Item(index.row());
    if (!it)
        return {};
    switch (role) {
    case RoleTag:
        return it->Tag;
    case RoleTextos:
        return it->Textos;
    case RoleCheck:
        return it->CheckTag;
    case Qt::DisplayRole:
        return it->Textos.value(QStringLiteral("T01"));
    default:
        return {};
    }
}

void TListViewItens::Clear() {
    beginResetModel();
    itens_.clear();
    endResetModel();
}

TListViewItem* TListViewItens::Add() {
    const int n = Count();
    beginInsertRows({}, n, n);
    itens_.push_back(std::make_unique<TListViewItem>());
    endInsertRows();
    return itens_.back().get();
}

TListViewItem* TListViewItens::Item(int i) const {
    if (i < 0 || i >= Count())
        return nullptr;
    return itens_[static_cast<std::size_t>(i)].get();
}

int TListViewItens::IndexOf(const TListViewItem* item) const {
    for (int i = 0; i < Count(); ++i) {
        if (itens_[static_cast<std::size_t>(i)].get() == item)
            return i;
    }
    return -1;
}

bool TListViewItens::Delete(int i) {
    if (i < 0 || i >= Count())
        return false;
    beginRemoveRows({}, i, i);
    itens_.erase(itens_.begin() + i);
    endRemoveRows();
    return true;
}

void TListViewItens::Atualizado(const TListViewItem* item) {
    const int i = IndexOf(item);
    if (i >= 0)
        emit dataChanged(index(i), index(i));
}

void TListViewItens::AtualizadosTodos() {
    if (Count() > 0)
        emit dataChanged(index(0), index(Count() - 1));
}

TListView::TListView(QWidget* parent) : QListView(parent), itens_(new TListViewItens(this)) {
    setModel(itens_);
    setItemDelegate(new TListViewDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TListView::setObjetosAparencia(const QStringList& nomes) {
    objetos_ = nomes;
    layout_ = LayoutLista{};
    for (const QString& n : nomes) {
        ObjetoItem o;
        o.Nome = n.toStdString();
        layout_.Objetos.push_back(o);
    }
}

void TListView::aplicarLayout(const LayoutLista& layout) {
    layout_ = layout;
    if (layout.LarguraLista > width()) {
        setMinimumWidth(layout.LarguraLista);
        resize(layout.LarguraLista, height());
    }
    doItemsLayout();
    viewport()->update();
}

void TListView::ocultarObjetos() {
    for (ObjetoItem& o : layout_.Objetos)
        o.Visivel = false;
    viewport()->update();
}

const ObjetoItem* TListView::objeto(const QString& nome) const {
    const std::string n = nome.toStdString();
    for (const ObjetoItem& o : layout_.Objetos) {
        if (o.Nome == n)
            return &o;
    }
    return nullptr;
}

void TListView::setModeloVinculado(QAbstractItemModel* modelo) {
    setModel(modelo ? modelo : itens_);
}

int TListView::itemIndex() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TListView::setItemIndex(int i) {
    if (i < 0 || !model() || i >= model()->rowCount()) {
        setCurrentIndex(QModelIndex());
        clearSelection();
        return;
    }
    setCurrentIndex(model()->index(i, 0));
}

TListViewItem* TListView::Selected() const {
    return vinculado() ? nullptr : itens_->Item(itemIndex());
}

void TListView::setImagensCheck(QPixmap sim, QPixmap nao) {
    sim_ = std::move(sim);
    nao_ = std::move(nao);
}

void TListView::BeginUpdate() {
    if (updates_++ == 0)
        setUpdatesEnabled(false);
}

void TListView::EndUpdate() {
    if (updates_ > 0 && --updates_ == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void TListView::mousePressEvent(QMouseEvent* e) {
    emit mouseDown(e->button(), e->position().toPoint());
    QListView::mousePressEvent(e);
}

void TListView::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid()) {
        const QRect r = visualRect(i);
        emit itemClickEx(i.row(), e->position().toPoint() - r.topLeft());
    }
}

} // namespace qv
