#include "data/common/FuncoesApoio.h"

#include "data/common/RemoveEach.h"
#include "platform/DocumentNumbers.h"
#include "platform/Text.h"

namespace qv {

// An empty text passes: the field is optional where these run.
bool TFuncoesApoio::ValidaCNPJ(std::string_view CNPJ) {
    const std::string s = removeEach(CNPJ, {".", "/", "-", " "});
    return s.empty() || documents::isValidCnpj(s);
}

bool TFuncoesApoio::ValidaCPF(std::string_view CPF) {
    const std::string s = removeEach(CPF, {".", "-", " "});
    return s.empty() || documents::isValidCpf(s);
}

bool TFuncoesApoio::ValidaEmail(std::string_view Str) {
    const std::string s = text::trim(text::upper(Str));
    if (s.empty()) {
        return true;
    }
    const std::size_t at = s.find('@');
    if (at == std::string::npos || at < 1) {
        return false;
    }
    const std::string domain = s.substr(at + 1);
    if (domain.empty()) {
        return false;
    }
    const std::size_t dot = domain.find('.');
    return dot != std::string::npos && text::length(std::string_view(domain).substr(0, dot)) >= 2;
}

bool TFuncoesApoio::ValidaTelefone(std::string_view Telefone) {
    const std::string digits = text::digitsOnly(Telefone);
    return digits.empty() || digits.size() >= 10;
}

} // namespace qv
