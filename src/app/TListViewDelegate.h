#pragma once

#include <QStyledItemDelegate>

namespace qv {

class TListView;

// Paints an item's appearance objects at the places the list layout gave.
class TListViewDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TListViewDelegate(TListView* lista);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TListView* lista_;
};

} // namespace qv
