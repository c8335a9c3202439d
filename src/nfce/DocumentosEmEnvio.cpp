#include "nfce/DocumentosEmEnvio.h"

#include "nfce/contingencia/ConfigContingencia.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace fs = std::filesystem;

namespace qv::nfce {

namespace {

void moverPara(const fs::path& arquivo, const std::string& pasta) {
    fs::create_directories(pasta);
    moveFileAtomically(arquivo, fs::path(pasta) / arquivo.filename());
}

} // namespace

TDocumentosEmEnvio::TDocumentosEmEnvio(TProcessamentoNFCe& engine, const TConfigContigencia& contingencia)
    : engine_(engine), contingencia_(contingencia) {
    engine_.PastaEmEnvio = contingencia_.PathEmEnvio();
}

bool TDocumentosEmEnvio::Concluir(const TResultadoEmissao& r) {
    using E = TEstadoDocumentoVenda;
    const fs::path copia = engine_.PastaEmEnvio / (r.Chave + "-nfe.xml");
    if (r.Chave.empty() || !r.ErroBackEnd.empty() || !fs::exists(copia))
        return false;
    switch (r.Estado) {
    case E::OffLine:
        moverPara(copia, contingencia_.PathOffLine);
        // Only now may the pending attempt be resolved: its substitute is
        // where the worker sends it.
        if (!r.ChavePendente.empty()) {
            const fs::path pendente = engine_.PastaEmEnvio / (r.ChavePendente + "-nfe.xml");
            if (fs::exists(pendente))
                moverPara(pendente, contingencia_.PathNFCePendentes);
        }
        break;
    case E::Emitida:
    case E::Denegada:
    case E::Cancelada:
    case E::Rejeitada:
    case E::Inutilizada:
        removeFileDurably(copia);
        break;
    default:
        return false;
    }
    if (engine_.Etapa)
        engine_.Etapa("apos_mover", r.Chave);
    return true;
}

int TDocumentosEmEnvio::Retomar() {
    std::vector<fs::path> arquivos;
    std::error_code ec;
    for (fs::directory_iterator it(engine_.PastaEmEnvio, ec), fim; !ec && it != fim; it.increment(ec))
        if (it->path().extension() == ".xml")
            arquivos.push_back(it->path());
    std::sort(arquivos.begin(), arquivos.end());
    int abertos = 0;
    std::vector<fs::path> substituidos;
    for (const auto& a : arquivos) {
        try {
            const TResultadoEmissao r = engine_.RetomarEmissao(a);
            if (r.Estado == TEstadoDocumentoVenda::Gravada)
                substituidos.push_back(a);
            else if (!Concluir(r))
                ++abertos;
        } catch (const std::exception&) {
            ++abertos; // stays for the next start
        }
    }
    // Attempts a sale was re-issued over go to the worker once every offline
    // document is in its folder.
    for (const auto& a : substituidos) {
        try {
            moverPara(a, contingencia_.PathNFCePendentes);
        } catch (const std::exception&) {
            ++abertos;
        }
    }
    return abertos;
}

} // namespace qv::nfce
