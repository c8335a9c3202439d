#include "data/modules/TDmMinhaEmpresa.h"

#include "data/classes/entidades/TClassMinhaEmpresa.h"

#include <array>
#include <utility>

namespace qv {
namespace {
constexpr DescritorEntidade kMinhaEmpresa{"uDmMinhaEmpresa", "MinhaEmpresa/", Ramo::Fixo, 10, "MinhaEmpresa",
                                          "MinhaEmpresa/"};

std::string campoAtual(Dataset& t, const char* nome) {
    if (!t.isActive() || t.isEmpty())
        return {};
    auto f = t.findField(nome);
    return f ? f->asBytes() : std::string();
}
} // namespace

TDmMinhaEmpresa::TDmMinhaEmpresa() : TDmEntidade(kMinhaEmpresa) {}

bool TDmMinhaEmpresa::Buscar(const std::string& Filtro, Callback FuncaoSucessoBusca, Callback FuncaoErroBusca) {
    return TDmEntidade::Buscar(Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca));
}

bool TDmMinhaEmpresa::Incluir(TClassMinhaEmpresa& OMinhaEmpresa) { return TDmEntidade::Incluir(OMinhaEmpresa); }

bool TDmMinhaEmpresa::Alterar(TClassMinhaEmpresa& OMinhaEmpresa) {
    const std::array<std::pair<const char*, std::string*>, 5> imagens{{
        {"logotipo", &OMinhaEmpresa.Logotipo},
        {"banner1", &OMinhaEmpresa.Banner1},
        {"banner2", &OMinhaEmpresa.Banner2},
        {"perfilcapa", &OMinhaEmpresa.PerfilCapa},
        {"perfillogo", &OMinhaEmpresa.PerfilLogo},
    }};
    bool ok = true;
    for (const auto& [campo, imagem] : imagens) {
        TClassMinhaEmpresaImagem o;
        o.Referencia = OMinhaEmpresa.Referencia;
        o.Campo = campo;
        o.Imagem = *imagem;
        if (!Alterar01(2, nullptr, nullptr, o, "MinhaEmpresaImagem")) {
            ok = false;
            break;
        }
    }
    // The record itself never carries the pictures.
    for (const auto& [campo, imagem] : imagens)
        imagem->clear();
    return ok && TDmEntidade::Alterar(OMinhaEmpresa);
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
