#include "nfe/model/validation/ValidadoresDFe.h"

#include "nfe/model/validation/TabelaMunicipios.h"

#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/DocumentNumbers.h"
#include "platform/InscricaoEstadual.h"
#include "platform/Text.h"

#include <openssl/sha.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace qv::nfe {

namespace {

constexpr std::string_view CodigosUF =
    ".12.27.16.13.29.23.53.32.52.21.51.50.31.15.25.41.26.22.33.24.43.11.14.42.35.28.17.90.91.";
constexpr std::string_view SiglasUF =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
constexpr std::string_view MunicipiosAceitos =
    "|2201919|2202251|2201988|2611533|3117836|3152131|4305871|5203939|5203962|";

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
// Starts as the shipped table; a missing file leaves Brazil alone.
std::set<int>& paises()
{
    static std::set<int> tabela = [] {
        std::set<int> t{1058};
        for (const int codigo : CodigosPaisesPadrao())
            t.insert(codigo);
        return t;
    }();
    return tabela;
}

bool digitos(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numeroValidadoresDFe(std::string_view d)
{
    int n = 0;
    for (const char c : d)
        n = n * 10 + (c - '0');
    return n;
}

bool contem(std::string_view lista, const std::string& item) { return lista.find(item) != std::string_view::npos; }

// Weights 1, 2, ..., n from the right.
int mod11Crescente(std::string_view d)
{
    int soma = 0, peso = 1;
    for (auto it = d.rbegin(); it != d.rend(); ++it)
        soma += (*it - '0') * peso++;
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

int anoDoRelogio() { return currentClock().now().parts().year; }

// Two-digit years on a circle of 100, so a registration of 2099 is still one
// year from 2100.
int distanciaAnos(int a, int b)
{
    const int d = std::abs(a - b) % 100;
    return std::min(d, 100 - d);
}

} // namespace

bool ValidarCodigoUF(int codigo)
{
    return codigo >= 10 && codigo <= 99 && contem(CodigosUF, "." + std::to_string(codigo) + ".");
}

bool ValidarUF(std::string_view sigla)
{
    return sigla.size() == 2 && contem(SiglasUF, "." + std::string(sigla) + ".");
}

bool ValidarAAMM(std::string_view aamm)
{
    if (aamm.size() != 4 || !digitos(aamm))
        return false;
    const int mes = numeroValidadoresDFe(aamm.substr(2));
    return mes >= 1 && mes <= 12;
}

bool ValidarCodigoMunicipio(int codigo)
{
    if (codigo == 9999999)
        return true;
    const std::string c = std::to_string(codigo);
    if (c.size() >= 6 && contem(MunicipiosAceitos, "|" + c.substr(0, 6)))
        return contem(MunicipiosAceitos, "|" + c + "|");
    if (c.size() != 7 || !digitos(c) || !ValidarCodigoUF(numeroValidadoresDFe(std::string_view(c).substr(0, 2))) ||
        c.substr(2, 4) == "0000")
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

std::vector<std::pair<int, std::string>> CarregarTabelaPaises(const std::string& arquivo)
{
    std::vector<std::pair<int, std::string>> tabela;
    std::ifstream in(arquivo, std::ios::binary);
    std::string linha;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (linha.empty() || linha[0] == '#')
            continue;
        const auto sep = linha.find(';');
        const std::string codigo = text::trim(linha.substr(0, sep));
        if (codigo.empty() || codigo.size() > 4 || !digitos(codigo))
            continue;
        tabela.emplace_back(numeroValidadoresDFe(codigo), sep == std::string::npos ? std::string() : text::trim(linha.substr(sep + 1)));
    }
    return tabela;
}

std::vector<int> CodigosPaisesPadrao()
{
    std::vector<int> codigos;
    for (const auto& linha : CarregarTabelaPaises(PastaTabelas() + NomeArquivoPaises))
        codigos.push_back(linha.first);
    return codigos;
}

void DefinirTabelaPaises(std::vector<int> codigos)
{
    std::lock_guard lock(paisesMutex);
    paises() = std::set<int>(codigos.begin(), codigos.end());
    paises().insert(1058);
}

int ValidarCodigoPais(int codigo)
{
    // A country code is never negative; larger ones keep their last 4 digits.
    if (codigo < 0)
        return -1;
    const int c = codigo % 10000;
    {
        std::lock_guard lock(paisesMutex);
        if (paises().count(c))
            return 1;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", c);
    const int d1 = buf[0] - '0', d2 = buf[1] - '0', d3 = buf[2] - '0', d4 = buf[3] - '0';
    const int r = (4 * d1 + 3 * d2 + 2 * d3) % 11;
    if ((r <= 1 && d4 == 0) || d4 == 11 - r)
        return 0;
    return -1;
}

bool ValidarCodigoListaServico(std::string_view codigo)
{
    if (!digitos(codigo) || codigo.size() > 4)
        return false;
    const int n = numeroValidadoresDFe(codigo);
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

bool ValidarNumeroRE(std::string_view re, int ano)
{
    if (re.empty() || re == "000000000000")
        return true;
    if (re.size() != 12 || !digitos(re))
        return false;
    if (distanciaAnos(numeroValidadoresDFe(re.substr(0, 2)), ano % 100) > 1)
        return false;
    const int seq = numeroValidadoresDFe(re.substr(9, 3));
    return seq >= 1 && seq <= 999;
}

bool ValidarNumeroRE(std::string_view re) { return ValidarNumeroRE(re, anoDoRelogio()); }

bool ValidarNumeroDrawback(std::string_view drawback, int ano)
{
    std::string d = text::digitsOnly(drawback);
    if (d.size() == 11)
        d = d.substr(2);
    if (d.size() != 9)
        return false;
    if (distanciaAnos(numeroValidadoresDFe(std::string_view(d).substr(0, 2)), ano % 100) > 2)
        return false;
    return documents::mod11CheckDigit(std::string_view(d).substr(0, 8)) == d[8] - '0';
}

bool ValidarNumeroDrawback(std::string_view drawback) { return ValidarNumeroDrawback(drawback, anoDoRelogio()); }

bool ValidarNumeroRECOPI(std::string_view recopi)
{
    const std::string d = text::digitsOnly(recopi);
    if (d.size() != 20)
        return false;
    return mod11Crescente(std::string_view(d).substr(0, 18)) == d[18] - '0' &&
           mod11Crescente(std::string_view(d).substr(0, 19)) == d[19] - '0';
}

bool ValidarCodigoNVE(std::string_view nve)
{
    auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return nve.size() == 6 && letra(nve[0]) && letra(nve[1]) && digitos(nve.substr(2));
}

bool ValidarSUFRAMA(std::string_view suframa)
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

bool ValidarIE(std::string_view IE, std::string_view UF) { return documents::isValidIe(IE, UF); }

bool ValidarGTIN(std::string_view gtin)
{
    if (!digitos(gtin) || (gtin.size() != 8 && gtin.size() != 12 && gtin.size() != 13 && gtin.size() != 14))
        return false;
    int soma = 0;
    bool tres = true;
    for (auto it = gtin.rbegin() + 1; it != gtin.rend(); ++it, tres = !tres)
        soma += (*it - '0') * (tres ? 3 : 1);
    return (10 - soma % 10) % 10 == gtin.back() - '0';
}

namespace {

struct FaixaGS1 {
    int tipo, inicio, fim;
    bool aceito;
};

// The shipped GS1 prefix table; read once.
const std::vector<FaixaGS1>& faixasGS1()
{
    static const std::vector<FaixaGS1> faixas = [] {
        std::vector<FaixaGS1> f;
        std::ifstream in(PastaTabelas() + NomeArquivoPrefixosGS1, std::ios::binary);
        std::string linha;
        while (std::getline(in, linha)) {
            const auto partes = text::split(linha, ";");
            if (partes.size() < 4 || !digitos(partes[0]) || !digitos(partes[1]) || !digitos(partes[2]))
                continue;
            f.push_back({numeroValidadoresDFe(partes[0]), numeroValidadoresDFe(partes[1]), numeroValidadoresDFe(partes[2]), text::trim(partes[3]) == "1"});
        }
        return f;
    }();
    return faixas;
}

} // namespace

bool ValidarPrefixoGTIN(std::string_view gtin)
{
    if (!digitos(gtin))
        return false;
    int tipo = 13, prefixo = 0;
    switch (gtin.size()) {
    case 8: tipo = 8, prefixo = gtin[0] - '0'; break;
    case 12: prefixo = numeroValidadoresDFe(gtin.substr(0, 2)); break;
    case 13: prefixo = numeroValidadoresDFe(gtin.substr(0, 3)); break;
    case 14: prefixo = numeroValidadoresDFe(gtin.substr(1, 3)); break;
    default: return false;
    }
    for (const auto& f : faixasGS1())
        if (f.tipo == tipo && prefixo >= f.inicio && prefixo <= f.fim)
            return f.aceito;
    return false;
}

bool ValidarNumerico(std::string_view texto) { return digitos(texto); }

std::string GerarHashCSRT(std::string_view CSRT, std::string_view chave)
{
    std::string dados(CSRT);
    dados.append(chave);
    unsigned char md[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), md);
    return base64::encode(std::string_view(reinterpret_cast<const char*>(md), sizeof md));
}

} // namespace qv::nfe
