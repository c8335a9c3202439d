#include "app/TListViewDelegate.h"

#include "app/TListView.h"

#include <algorithm>

#include <QApplication>
#include <QIcon>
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
        if (o.Nome == "ImagemAuxiliar") {
            // A screen's picture of the row: an icon, or a coloured badge with its word.
            const QVariant img = textos.value(QStringLiteral("ImagemAuxiliar"));
            if (img.canConvert<QIcon>() && img.typeId() == QMetaType::QIcon) {
                img.value<QIcon>().paint(p, r);
            } else if (const QString t = img.toString(); !t.isEmpty()) {
                QFont f = option.font;
                f.setPointSizeF(f.pointSizeF() * 0.85);
                f.setBold(true);
                p->setFont(f);
                const int largura = std::min(r.width(), p->fontMetrics().horizontalAdvance(t) + 14);
                const int altura = std::min(r.height(), p->fontMetrics().height() + 4);
                const QRect badge(r.left(), r.top() + (r.height() - altura) / 2, largura, altura);
                p->setRenderHint(QPainter::Antialiasing, true);
                p->setPen(Qt::NoPen);
                p->setBrush(QColor(textos.value(QStringLiteral("ImagemAuxiliar#cor"), QStringLiteral("#7F8C8D")).toString()));
                p->drawRoundedRect(badge, altura / 2.0, altura / 2.0);
                p->setPen(Qt::white);
                p->drawText(badge, Qt::AlignCenter, t);
                p->setBrush(Qt::NoBrush);
            }
            continue;
        }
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
        // A text longer than its column ends in "…" short of the next one, never over it.
        p->drawText(r, static_cast<int>(a), p->fontMetrics().elidedText(t, Qt::ElideRight, std::max(0, r.width() - 4)));
    }
    p->restore();
}

} // namespace qv
