#pragma once

#include "app/LayoutLista.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace qv {

// One item of a list filled by code: the record's reference, the texts of
// its text objects and its check mark ("S"/"N").
struct TListViewItem {
    int Tag = 0;
    QVariantMap Textos; // object name -> text
    QString CheckTag = QStringLiteral("N");
};

// Roles every list model answers, filled by code or bound to a dataset.
enum TListViewRole {
    RoleTag = Qt::UserRole + 1, // int: the record's referencia
    RoleTextos,                 // QVariantMap: object name -> text
    RoleCheck,                  // QString: "S" or "N"
};

// The items of a list filled by code.
class TListViewItens final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Clear();
    TListViewItem* Add();
    int Count() const { return static_cast<int>(itens_.size()); }
    TListViewItem* Item(int i) const;
    int IndexOf(const TListViewItem* item) const;
    bool Delete(int i);
    // Repaints an item changed through its pointer.
    void Atualizado(const TListViewItem* item);
    void AtualizadosTodos();

private:
    std::vector<std::unique_ptr<TListViewItem>> itens_;
};

// A list view whose items are drawn as named appearance objects ("T01" ...,
// "ImagemAuxiliar", "CheckItem") placed by the list layout.
class TListView : public QListView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);

    // The item layout's objects, in design order.
    void setObjetosAparencia(const QStringList& nomes);
    QStringList objetosAparencia() const { return objetos_; }
    void aplicarLayout(const LayoutLista& layout);
    const LayoutLista& layoutAtual() const { return layout_; }
    // Hides every appearance object (before a new layout).
    void ocultarObjetos();
    const ObjetoItem* objeto(const QString& nome) const;

    // Items filled by code; the model shown unless a bound model is set.
    TListViewItens* Items() const { return itens_; }
    void setModeloVinculado(QAbstractItemModel* modelo);
    bool vinculado() const { return model() != itens_; }

    int itemIndex() const;
    void setItemIndex(int i);
    TListViewItem* Selected() const;

    void setImagensCheck(QPixmap sim, QPixmap nao);
    QPixmap imagemCheck(bool marcado) const { return marcado ? sim_ : nao_; }
    // The suspended drawing of a fill by code.
    void BeginUpdate();
    void EndUpdate();

signals:
    // Click on an item, with the position inside the item.
    void itemClickEx(int itemIndex, QPoint localClickPos);
    void mouseDown(Qt::MouseButton button, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QStringList objetos_;
    LayoutLista layout_;
    TListViewItens* itens_;
    QPixmap sim_;
    QPixmap nao_;
    int updates_ = 0;
};

} // namespace qv
