#include "app/TListViewDelegate.h"

#include "app/TListView.h"

#include <QApplication>
#include <QPainter>

namespace qv {

TListViewDelegate::TListViewDelegate(TListView* lista) : QStyledItemDelegate(lista), lista_(lista) {}

QSize TListViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    const LayoutLista& l = lista_->layoutAtual();
    return {std::max(l.LarguraLista, lista_->viewport()->width()), l.AlturaItem};
}

void TListViewDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.text.clear();
    QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, opt.widget);

    const QVariantMap textos = index.data(RoleTextos).toMap();
    const bool marcado = index.data(RoleCheck).toString() == QLatin1String("S");
    const bool selecionado = (option.state & QStyle::State_Selected) != 0;
    p->save();
    for (const ObjetoItem& o : lista_->layoutAtual().Objetos) {
        if (!o.Visivel)
            continue;
        const QRect r(option.rect.left() + o.X, option.rect.top() + o.Y, o.Largura, o.Altura);
        if (o.Nome == "CheckItem") {
            const QPixmap pm = lista_->imagemCheck(marcado);
            if (!pm.isNull()) {
                const QSize s = pm.size().scaled(r.size(), Qt::KeepAspectRatio);
                p->drawPixmap(QRect(r.topLeft() + QPoint(0, (r.height() - s.height()) / 2), s), pm);
            }
            continue;
        }
        if (o.Nome == "ImagemAuxiliar")
            continue;
        const QString nome = QString::fromStdString(o.Nome);
        QFont f = option.font;
        if (o.FonteTamanho > 0)
            f.setPointSize(o.FonteTamanho);
        // A screen may restyle one item's object ("T05#cor", "T05#tamanho").
        if (const QVariant t = textos.value(nome + QStringLiteral("#tamanho")); t.isValid() && t.toInt() > 0)
            f.setPointSize(t.toInt());
        f.setBold(o.FonteNegrito);
        f.setItalic(o.FonteItalico);
        f.setUnderline(o.FonteSublinhado);
        f.setStrikeOut(o.FonteRiscado);
        p->setFont(f);
        const QVariant cor = textos.value(nome + QStringLiteral("#cor"));
        p->setPen(selecionado ? option.palette.color(QPalette::HighlightedText)
                  : cor.isValid() ? QColor(cor.toString())
                                  : QColor::fromRgba(o.FonteCor));
        const Qt::Alignment a =
            (o.Alinhamento == AlinhamentoObjeto::Fim ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const QString t = textos.value(nome).toString();
        p->drawText(r, static_cast<int>(a), p->fontMetrics().elidedText(t, Qt::ElideNone, r.width()));
    }
    p->restore();
}

} // namespace qv
