#pragma once

#include <QImage>
#include <QSizeF>

#include <memory>
#include <string>

namespace poppler {
class document;
}

namespace qv {

// The pages of a PDF file for the preview: their count, their size in
// points and a raster at a resolution. A file that is no PDF has no pages.
class PaginasPdf {
public:
    explicit PaginasPdf(std::string conteudo);
    ~PaginasPdf();
    static std::shared_ptr<PaginasPdf> DoArquivo(const std::string& caminho);

    int paginas() const;
    QSizeF tamanho(int pagina) const;
    QImage imagem(int pagina, double dpi) const;
    const std::string& conteudo() const { return conteudo_; }

private:
    std::string conteudo_;
    std::unique_ptr<poppler::document> doc_;
};

} // namespace qv
