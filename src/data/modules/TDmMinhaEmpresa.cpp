#include "data/modules/TDmMinhaEmpresa.h"

#include "data/classes/entidades/TClassMinhaEmpresa.h"
#include "platform/Base64.h"

#include <utility>
#include <vector>

namespace qv {
namespace {
constexpr DescritorEntidade kMinhaEmpresa{"uDmMinhaEmpresa", "MinhaEmpresa/", Ramo::Fixo, 10, "MinhaEmpresa",
                                          "MinhaEmpresa/"};

// The pictures in the order of the record's fields, with the names the
// picture resource knows them by.
constexpr const char* kCamposImagem[5] = {"Logotipo", "Banner1", "Banner2", "PerfilCapa", "PerfilLogo"};
constexpr const char* kNomesImagem[5] = {"logotipo", "banner1", "banner2", "perfilcapa", "perfillogo"};

std::string campoAtual(Dataset& t, const char* nome) {
    if (!t.isActive() || t.isEmpty())
        return {};
    auto f = t.findField(nome);
    return f ? f->asBytes() : std::string();
}
} // namespace

TDmMinhaEmpresa::TDmMinhaEmpresa() : TDmEntidade(kMinhaEmpresa) {}

bool TDmMinhaEmpresa::Buscar(const std::string& Filtro, Callback FuncaoSucessoBusca, Callback FuncaoErroBusca) {
    if (!FuncaoSucessoBusca) {
        const bool ok = TDmEntidade::Buscar(Filtro, {}, std::move(FuncaoErroBusca));
        if (ok)
            lembrarImagens();
        return ok;
    }
    return TDmEntidade::Buscar(
        Filtro,
        [this, sucesso = std::move(FuncaoSucessoBusca)] {
            lembrarImagens();
            sucesso();
        },
        std::move(FuncaoErroBusca));
}

void TDmMinhaEmpresa::lembrarImagens() {
    Dataset& t = memTable(1);
    if (!t.isActive() || t.isEmpty()) {
        imagensGravadas_.reset();
        return;
    }
    t.first();
    Imagens lidas;
    for (int i = 0; i < 5; ++i)
        lidas[i] = base64::encode(campoAtual(t, kCamposImagem[i]));
    imagensGravadas_ = std::move(lidas);
}

bool TDmMinhaEmpresa::Incluir(TClassMinhaEmpresa& OMinhaEmpresa) { return TDmEntidade::Incluir(OMinhaEmpresa); }

bool TDmMinhaEmpresa::gravarImagem(std::int32_t referencia, int i, const std::string& imagem) {
    TClassMinhaEmpresaImagem o;
    o.Referencia = referencia;
    o.Campo = kNomesImagem[i];
    o.Imagem = imagem;
    return Alterar01(2, nullptr, nullptr, o, "MinhaEmpresaImagem");
}

bool TDmMinhaEmpresa::Alterar(TClassMinhaEmpresa& OMinhaEmpresa) {
    std::string* imagens[5] = {&OMinhaEmpresa.Logotipo, &OMinhaEmpresa.Banner1, &OMinhaEmpresa.Banner2,
                               &OMinhaEmpresa.PerfilCapa, &OMinhaEmpresa.PerfilLogo};
    Imagens novas;
    for (int i = 0; i < 5; ++i) {
        novas[i] = std::move(*imagens[i]);
        // The record itself never carries the pictures.
        imagens[i]->clear();
    }
    const std::int32_t ref = OMinhaEmpresa.Referencia;
    std::vector<int> escritas;
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) {
        if (imagensGravadas_ && (*imagensGravadas_)[i] == novas[i])
            continue;
        ok = gravarImagem(ref, i, novas[i]);
        if (ok)
            escritas.push_back(i);
    }
    // Written without leaving the edit of the row read: a refused save keeps
    // what the user typed, to be saved again.
    ok = ok && AlterarPost("MinhaEmpresa", &OMinhaEmpresa, nullptr, nullptr, msg::ErroAlterar);
    if (ok) {
        imagensGravadas_ = std::move(novas);
        return true;
    }
    // Back to the pictures the record was read with.
    if (imagensGravadas_)
        for (int i : escritas)
            gravarImagem(ref, i, (*imagensGravadas_)[i]);
    return false;
}

bool TDmMinhaEmpresa::ExtrairCertificado() {
    return Buscar02("MinhaEmpresaExtrairCertificado", msg::ErroExtrairCertificado, true);
}

bool TDmMinhaEmpresa::EnviarEmailTesteQV(const std::string& Email) {
    return Buscar02("EnviarEmailTesteQV/" + Email + "/" + RefCliente(), "", true);
}

std::string TDmMinhaEmpresa::CertificadoPFX() { return campoAtual(memTable(1), "repositorio_PFX"); }

std::string TDmMinhaEmpresa::SenhaPFX() { return campoAtual(memTable(1), "senha_PFX"); }

} // namespace qv
