#include "nfe/model/writer/ValidadoresNFe.h"

#include "nfe/model/Auxiliar.h"
#include "platform/Text.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <cctype>

namespace qv::nfe {

namespace {

bool soDigitos(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int digito(char c) {
    return c - '0';
}

// Modulus 11 with weights 2..9 from the right, remainder 0 or 1 giving 0.
int modulo11(std::string_view digitos) {
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        soma += digito(*it) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

bool ValidarUF(std::string_view uf) {
    static constexpr std::string_view lista =
        ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
    if (uf.empty() || uf.find('.') != std::string_view::npos)
        return false;
    const std::string alvo = "." + std::string(uf) + ".";
    return lista.find(alvo) != std::string_view::npos;
}

bool ValidarCodigoMunicipio(int codigo) {
    if (codigo == 9999999)
        return true;
    const std::string texto = std::to_string(codigo);
    static constexpr std::string_view excecoes =
        "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";
    if (texto.size() >= 6 && excecoes.find("|" + texto.substr(0, 6)) != std::string_view::npos)
        return excecoes.find("|" + texto + "|") != std::string_view::npos;
    if (texto.size() != 7)
        return false;
    if (!ValidarCUF(std::stoi(texto.substr(0, 2))))
        return false;
    if (texto.substr(2, 4) == "0000")
        return false;
    static constexpr std::array<int, 6> pesos{1, 2, 1, 2, 1, 2};
    int soma = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int p = digito(texto[i]) * pesos[i];
        soma += p / 10 + p % 10;
    }
    const int dv = soma % 10 == 0 ? 0 : 10 - soma % 10;
    return dv == digito(texto[6]);
}

int ValidarCodigoPais(int codigo) {
    if (codigo <= 0 || codigo > 9999)
        return -1;
    const std::string t = FormatarInteiroComZeros(codigo, 4);
    const int soma = digito(t[0]) * 4 + digito(t[1]) * 3 + digito(t[2]) * 2;
    const int resto = soma % 11;
    const int dv = resto < 2 ? 0 : 11 - resto;
    return dv == digito(t[3]) ? 1 : -1;
}

bool ValidarAAMM(std::string_view aamm) {
    if (aamm.size() != 4 || !soDigitos(aamm))
        return false;
    const int mes = digito(aamm[2]) * 10 + digito(aamm[3]);
    return mes >= 1 && mes <= 12;
}

bool ValidarModeloNFReferenciada(int modelo, double versao) {
    if (versao >= 4.0)
        return modelo == 1 || modelo == 2;
    return modelo == 1;
}

bool ValidarCodigoNVE(std::string_view nve) {
    if (nve.size() != 6)
        return false;
    for (std::size_t i = 0; i < 2; ++i)
        if (!std::isalpha(static_cast<unsigned char>(nve[i])))
            return false;
    return soDigitos(nve.substr(2));
}

bool ValidarNumeroRE(std::string_view numero, int anoAtual) {
    if (numero.empty() || numero == "000000000000")
        return true;
    if (numero.size() != 12 || !soDigitos(numero))
        return false;
    const int ano = 2000 + digito(numero[0]) * 10 + digito(numero[1]);
    const int seq = std::stoi(std::string(numero.substr(9, 3)));
    const int diferenca = ano - anoAtual;
    return diferenca >= -1 && diferenca <= 1 && seq >= 1 && seq <= 999;
}

bool ValidarNumeroDrawback(std::string_view numero, int anoAtual) {
    std::string_view n = numero;
    if (n.size() == 11)
        n = n.substr(2);
    if (n.size() != 9 || !soDigitos(n))
        return false;
    const int ano = 2000 + digito(n[0]) * 10 + digito(n[1]);
    if (ano - anoAtual < -2 || ano - anoAtual > 2)
        return false;
    return modulo11(n.substr(0, 8)) == digito(n[8]);
}

bool ValidarNumeroRECOPI(std::string_view numero) {
    if (numero.size() != 20 || !soDigitos(numero))
        return false;
    return modulo11(numero.substr(0, 18)) == digito(numero[18]) &&
           modulo11(numero.substr(0, 19)) == digito(numero[19]);
}

std::string ValidarGTIN(std::string_view gtin) {
    const std::size_t n = gtin.size();
    if (!soDigitos(gtin) || (n != 8 && n != 12 && n != 13 && n != 14))
        return "GTIN inválido";
    int soma = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Weights 3 and 1 alternate from the digit next to the check digit.
        const std::size_t daDireita = n - 1 - i;
        soma += digito(gtin[i]) * (daDireita % 2 == 1 ? 3 : 1);
    }
    const int dv = (10 - soma % 10) % 10;
    return dv == digito(gtin[n - 1]) ? std::string() : std::string("GTIN inválido");
}

std::string GerarHashCSRT(std::string_view csrt, std::string_view chave) {
    std::string dados(csrt);
    dados.append(chave);
    std::array<unsigned char, SHA_DIGEST_LENGTH> resumo{};
    SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), resumo.data());
    std::array<unsigned char, 4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1> base64{};
    const int n = EVP_EncodeBlock(base64.data(), resumo.data(), static_cast<int>(resumo.size()));
    return std::string(reinterpret_cast<const char*>(base64.data()), static_cast<std::size_t>(n));
}

} // namespace qv::nfe
