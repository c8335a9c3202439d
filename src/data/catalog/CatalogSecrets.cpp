#include "data/catalog/CatalogSecrets.h"

#include <array>
#include <utility>

#include "platform/Text.h"

namespace qv {

namespace {

constexpr std::array<std::pair<int, std::string_view>, 14> kSecrets{{
    {1, "ClientSecret"},
    {1, "KeyUser"},
    {1, "repositorio_Key"},
    {7, "Senha"},
    {10, "csc"},
    {10, "email_Password"},
    {10, "senha_PFX"},
    {10, "repositorio_PFX"},
    {10, "TokenPagSeguro"},
    {23, "KeyGatewayECommerce"},
    {27, "Senha"},
    {47, "Token"},
    {47, "TokenEquipamento"},
    {93, "token"},
}};

} // namespace

bool isCatalogSecret(int tabela, std::string_view nomeCampo) {
    for (const auto& [id, nome] : kSecrets) {
        if (id == tabela && text::iequals(nome, nomeCampo)) {
            return true;
        }
    }
    return false;
}

} // namespace qv
