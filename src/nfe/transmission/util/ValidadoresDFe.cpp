#include "nfe/transmission/util/ValidadoresDFe.h"

#include "nfe/transmission/util/Codificacao.h"
#include "nfe/transmission/util/Estados.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace qv {

namespace {

constexpr const char* CodigosUF = ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91";
constexpr const char* SiglasUF = ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
constexpr const char* MunicipiosAceitos = "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

// Service-list items as ranges [first, last] written without the point.
constexpr int ListaServico[][2] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
    {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
    {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
    {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
    {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
    {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001},
};

std::mutex paisesMutex;
std::set<int>& paises()
{
    static std::set<int> tabela{1058};
    return tabela;
}

bool digitos(const std::string& s) { return !s.empty() && text::digitsOnly(s) == s; }

// Modulus 11 with the weights 2..maxWeight from the right (cycling when
// maxWeight is reached); remainder 0 or 1 gives 0.
int mod11(std::string_view d, int maxWeight)
{
    int soma = 0, peso = 2;
    for (auto it = d.rbegin(); it != d.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == maxWeight ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// Weights 1, 2, ..., n from the right.
int mod11Crescente(std::string_view d)
{
    int soma = 0, peso = 1;
    for (auto it = d.rbegin(); it != d.rend(); ++it)
        soma += (*it - '0') * peso++;
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

int anoAtual2() { return currentClock().now().parts().year % 100; }

// Two-digit years on a circle of 100.
int distanciaAnos(int a, int b)
{
    const int d = std::abs(a - b) % 100;
    return std::min(d, 100 - d);
}

} // namespace

bool ValidarCodigoUF(int codigo)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%d.", codigo);
    return codigo >= 10 && codigo <= 99 && (std::string(CodigosUF) + ".").find(buf) != std::string::npos;
}

bool ValidarUF(const std::string& sigla)
{
    return sigla.size() == 2 && std::string(SiglasUF).find("." + sigla + ".") != std::string::npos;
}

bool ValidarAAMM(const std::string& aamm)
{
    if (aamm.size() != 4 || !digitos(aamm))
        return false;
    const int mes = std::stoi(aamm.substr(2));
    return mes >= 1 && mes <= 12;
}

bool ValidarCodigoMunicipio(int codigo)
{
    if (codigo == 9999999)
        return true;
    const std::string c = std::to_string(codigo);
    const std::string aceitos = MunicipiosAceitos;
    if (c.size() >= 6 && aceitos.find("|" + c.substr(0, 6)) != std::string::npos)
        return aceitos.find("|" + c + "|") != std::string::npos;
    if (c.size() != 7 || !ValidarCodigoUF(std::stoi(c.substr(0, 2))) || c.substr(2, 4) == "0000")
        return false;
    static constexpr char Pesos[] = "1212120";
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        const int p = (c[i] - '0') * (Pesos[i] - '0');
        soma += p < 10 ? p : p / 10 + p % 10;
    }
    const int r = soma % 10;
    return (r == 0 ? 0 : 10 - r) == c[6] - '0';
}

void DefinirTabelaPaises(std::vector<int> codigos)
{
    std::lock_guard lock(paisesMutex);
    paises() = std::set<int>(codigos.begin(), codigos.end());
    paises().insert(1058);
}

int ValidarCodigoPais(int codigo)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", std::abs(codigo) % 10000);
    {
        std::lock_guard lock(paisesMutex);
        if (paises().count(std::abs(codigo) % 10000))
            return 1;
    }
    const int d1 = buf[0] - '0', d2 = buf[1] - '0', d3 = buf[2] - '0', d4 = buf[3] - '0';
    const int r = (4 * d1 + 3 * d2 + 2 * d3) % 11;
    if ((r <= 1 && d4 == 0) || d4 == 11 - r)
        return 0;
    return -1;
}

bool ValidarCodigoListaServico(const std::string& codigo)
{
    if (!digitos(codigo) || codigo.size() > 4)
        return false;
    const int n = std::stoi(codigo);
    for (const auto& faixa : ListaServico)
        if (n >= faixa[0] && n <= faixa[1])
            return true;
    return false;
}

bool ValidarModeloNFReferenciada(int modelo, double versaoLayout)
{
    if (versaoLayout < 4.00 - 1e-9)
        return modelo == 1;
    return modelo == 1 || modelo == 2;
}

bool ValidarNumeroRE(const std::string& re)
{
    if (re.empty() || re == "000000000000")
        return true;
    if (re.size() != 12 || !digitos(re))
        return false;
    if (distanciaAnos(std::stoi(re.substr(0, 2)), anoAtual2()) > 1)
        return false;
    const int seq = std::stoi(re.substr(9, 3));
    return seq >= 1 && seq <= 999;
}

bool ValidarNumeroDrawback(const std::string& drawback)
{
    std::string d = text::digitsOnly(drawback);
    if (d.size() == 11)
        d = d.substr(2);
    if (d.size() != 9)
        return false;
    if (distanciaAnos(std::stoi(d.substr(0, 2)), anoAtual2()) > 2)
        return false;
    return mod11(std::string_view(d).substr(0, 8), 9) == d[8] - '0';
}

bool ValidarNumeroRECOPI(const std::string& recopi)
{
    const std::string d = text::digitsOnly(recopi);
    if (d.size() != 20)
        return false;
    return mod11Crescente(std::string_view(d).substr(0, 18)) == d[18] - '0' &&
           mod11Crescente(std::string_view(d).substr(0, 19)) == d[19] - '0';
}

bool ValidarCodigoNVE(const std::string& nve)
{
    auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return nve.size() == 6 && letra(nve[0]) && letra(nve[1]) && digitos(nve.substr(2));
}

bool ValidarSUFRAMA(const std::string& suframa)
{
    const std::string d = text::digitsOnly(suframa);
    if (d.size() < 9)
        return false;
    int soma = 0;
    for (int i = 0; i < 9; ++i)
        soma += (d[i] - '0') * (9 - i);
    int dv = 11 - soma % 11;
    if (dv > 9)
        dv = 0;
    return dv == d[8] - '0';
}

bool ValidarGTIN(const std::string& gtin)
{
    if (!digitos(gtin) || (gtin.size() != 8 && gtin.size() != 12 && gtin.size() != 13 && gtin.size() != 14))
        return false;
    int soma = 0;
    bool tres = true;
    for (auto it = gtin.rbegin() + 1; it != gtin.rend(); ++it, tres = !tres)
        soma += (*it - '0') * (tres ? 3 : 1);
    return (10 - soma % 10) % 10 == gtin.back() - '0';
}

bool ValidarNumerico(const std::string& texto) { return digitos(texto); }

std::string GerarHashCSRT(const std::string& CSRT, const std::string& chave)
{
    const std::string dados = CSRT + chave;
    unsigned char md[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), md);
    return codificacao::base64Encode(std::string_view(reinterpret_cast<const char*>(md), sizeof md));
}

} // namespace qv
