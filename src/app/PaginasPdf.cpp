#include "app/PaginasPdf.h"

#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <fstream>
#include <sstream>

namespace qv {

PaginasPdf::PaginasPdf(std::string conteudo) : conteudo_(std::move(conteudo)) {
    doc_.reset(poppler::document::load_from_raw_data(conteudo_.data(), static_cast<int>(conteudo_.size())));
    if (doc_ && doc_->is_locked())
        doc_.reset();
}

PaginasPdf::~PaginasPdf() = default;

std::shared_ptr<PaginasPdf> PaginasPdf::DoArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::make_shared<PaginasPdf>(ss.str());
}

int PaginasPdf::paginas() const { return doc_ ? doc_->pages() : 0; }

QSizeF PaginasPdf::tamanho(int pagina) const {
    if (pagina < 0 || pagina >= paginas())
        return {};
    std::unique_ptr<poppler::page> p(doc_->create_page(pagina));
    if (!p)
        return {};
    const poppler::rectf r = p->page_rect();
    return {r.width(), r.height()};
}

QImage PaginasPdf::imagem(int pagina, double dpi) const {
    if (pagina < 0 || pagina >= paginas())
        return {};
    std::unique_ptr<poppler::page> p(doc_->create_page(pagina));
    if (!p)
        return {};
    poppler::page_renderer r;
    r.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    r.set_image_format(poppler::image::format_argb32);
    const poppler::image img = r.render_page(p.get(), dpi, dpi);
    if (!img.is_valid())
        return {};
    return QImage(reinterpret_cast<const uchar*>(img.const_data()), img.width(), img.height(), img.bytes_per_row(),
                  QImage::Format_ARGB32)
        .copy();
}

} // namespace qv
