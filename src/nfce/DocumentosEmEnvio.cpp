#include "nfce/DocumentosEmEnvio.h"

#include "data/classes/DataObjectJson.h"
#include "nfce/contingencia/ConfigContingencia.h"
#include "nfce/contingencia/SubstitutaPendente.h"
#include "platform/AtomicFile.h"
#include "records/model/TClassRegistroCompleto.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace fs = std::filesystem;

namespace qv::nfce {

namespace {

constexpr std::size_t kPosicaoTpEmis = 34; // emission form's digit in the access key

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
        // where the worker sends it, and its key goes with it.
        if (!r.ChavePendente.empty()) {
            const fs::path pendente = engine_.PastaEmEnvio / (r.ChavePendente + "-nfe.xml");
            if (fs::exists(pendente))
                MoverPendente(pendente, contingencia_.PathNFCePendentes, r.Chave);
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
    // Offline re-issues first: each takes its sale's header before the
    // attempt it replaced is looked up by its own key.
    const auto offLine = [](const fs::path& a) {
        const std::string nome = a.filename().string();
        return nome.size() > kPosicaoTpEmis && nome[kPosicaoTpEmis] == '9';
    };
    std::sort(arquivos.begin(), arquivos.end(), [&](const fs::path& a, const fs::path& b) {
        return std::make_pair(!offLine(a), a) < std::make_pair(!offLine(b), b);
    });
    int abertos = 0;
    std::vector<std::pair<fs::path, std::string>> substituidos;
    for (const auto& a : arquivos) {
        if (!fs::exists(a))
            continue; // handed on with the document that replaced it
        try {
            const TResultadoEmissao r = engine_.RetomarEmissao(a);
            if (r.Estado == TEstadoDocumentoVenda::Gravada)
                substituidos.emplace_back(a, r.ChaveSubstituta);
            else if (!Concluir(r))
                ++abertos;
        } catch (const std::exception&) {
            ++abertos; // stays for the next start
        }
    }
    // Attempts a sale was re-issued over go to the worker once every offline
    // document is in its folder, each with its substitute's key.
    for (const auto& [a, substituta] : substituidos) {
        try {
            if (fs::exists(a))
                MoverPendente(a, contingencia_.PathNFCePendentes, substituta);
        } catch (const std::exception&) {
            ++abertos;
        }
    }
    return abertos;
}

fs::path TDocumentosEmEnvio::pastaVendas() const {
    return engine_.PastaEmEnvio / "Vendas";
}

void TDocumentosEmEnvio::GravarVenda(const TClassRegistroCompleto& venda) {
    fs::create_directories(pastaVendas());
    writeFileAtomically(pastaVendas() / (std::to_string(venda.ReferenciaLocal) + ".json"), toJson(venda),
                        true);
}

void TDocumentosEmEnvio::ApagarVenda(int referenciaLocal) {
    removeFileDurably(pastaVendas() / (std::to_string(referenciaLocal) + ".json"));
}

std::vector<fs::path> TDocumentosEmEnvio::Vendas() const {
    std::vector<fs::path> r;
    std::error_code ec;
    for (fs::directory_iterator it(pastaVendas(), ec), fim; !ec && it != fim; it.increment(ec))
        if (it->path().extension() == ".json")
            r.push_back(it->path());
    std::sort(r.begin(), r.end());
    return r;
}

bool TDocumentosEmEnvio::EmEnvio(const std::string& chave) const {
    std::error_code ec;
    return chave.size() == 44 && fs::exists(engine_.PastaEmEnvio / (chave + "-nfe.xml"), ec);
}

bool TDocumentosEmEnvio::NaContingencia(const std::string& chave) const {
    if (chave.size() != 44)
        return false;
    const std::string nome = chave + "-nfe.xml";
    std::error_code ec;
    for (const std::string& pasta :
         {contingencia_.PathOffLine, contingencia_.PathNFCePendentes, contingencia_.PathOffLineErro})
        if (fs::exists(fs::path(pasta) / nome, ec))
            return true;
    return false;
}

} // namespace qv::nfce
