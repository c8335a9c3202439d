#pragma once

#include <QString>
#include <Qt>

#include <cstdint>

class QWidget;

namespace qv {

// The busy overlay and the toast notice. One overlay and one toast exist at a
// time; their widgets are children of the form they cover, so closing that
// form frees whatever is still drawn on it. Main thread only.
class TLoading {
public:
    TLoading() = delete;

    static void Show(QWidget* Frm, const QString& msg);
    // Harmless when nothing is shown.
    static void Hide();
    // `alinhamento`: Qt::AlignTop, Qt::AlignBottom or Qt::AlignVCenter for
    // the notice inside its area; colours are 0xAARRGGBB; `duracao` seconds.
    static void ToastMessage(QWidget* Frm, const QString& msg, Qt::Alignment alinhamento,
                             std::uint32_t cor_fundo, std::uint32_t cor_fonte, std::int32_t duracao);

    static bool overlayVisivel();
    static bool toastVisivel();

    // Opacity of the notice `decorridoMs` after it started: the value runs
    // 0 -> 3 -> 0 over the whole duration and shows clamped to 1.
    static double opacidadeToast(std::int64_t decorridoMs, std::int64_t duracaoMs);

    // Multiplies every animation time (tests make them short).
    static void setEscalaTempo(double escala);
    static double escalaTempo();
};

} // namespace qv
