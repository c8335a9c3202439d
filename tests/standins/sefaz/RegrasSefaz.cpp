#include "tests/standins/sefaz/RegrasSefaz.h"

#include "nfe/model/NFe.h"
#include "nfe/transmission/regras/RegrasNegocio.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace qv::test {

namespace {

// Now at -03:00, the stand-in's own zone.
DateTime agoraBrasilia() {
    const std::int64_t segundos = static_cast<std::int64_t>(std::time(nullptr)) - 3 * 3600;
    return DateTime::fromDate(1970, 1, 1)->addMilliseconds(segundos * 1000);
}

// The minutes of a "±hh:mm" ending; nothing without one.
std::optional<int> offsetDoTexto(const std::string& dataHora) {
    if (dataHora.size() < 6)
        return std::nullopt;
    const std::string o = dataHora.substr(dataHora.size() - 6);
    if ((o[0] != '+' && o[0] != '-') || o[3] != ':')
        return std::nullopt;
    const int m = std::atoi(o.substr(1, 2).c_str()) * 60 + std::atoi(o.substr(4, 2).c_str());
    return o[0] == '-' ? -m : m;
}

// The text of the first <tag>…</tag>.
std::string textoTag(const std::string& xml, const std::string& tag) {
    const auto a = xml.find("<" + tag + ">");
    if (a == std::string::npos)
        return {};
    const auto b = xml.find("</" + tag + ">", a);
    return b == std::string::npos ? std::string() : xml.substr(a + tag.size() + 2, b - a - tag.size() - 2);
}

// A time stamped in another zone, as the wall clock at -03:00: the
// authority compares instants, not the digits.
DateTime emBrasilia(DateTime lido, const std::string& texto) {
    const auto o = offsetDoTexto(texto);
    if (!o || lido.isZero())
        return lido;
    return lido.addMilliseconds(static_cast<std::int64_t>(-3 * 60 - *o) * 60'000);
}

} // namespace

std::optional<RejeicaoRegra> rejeicaoPorRegras(const std::string& nfeXml, int cUF, int tpAmb,
                                               std::optional<DateTime> recebimento) {
    nfe::TNFe n;
    n.SetXMLString(nfeXml);
    n.Ide.dEmi = emBrasilia(n.Ide.dEmi, textoTag(nfeXml, "dhEmi"));
    n.Ide.dSaiEnt = emBrasilia(n.Ide.dSaiEnt, textoTag(nfeXml, "dhSaiEnt"));
    nfe::TAmbienteRegras amb;
    amb.recebimento = recebimento ? *recebimento : agoraBrasilia().addMilliseconds(300'000);
    amb.ufAutorizadora = cUF;
    amb.ambiente = tpAmb == 1 ? nfe::TfisTipoAmbiente::taProducao : nfe::TfisTipoAmbiente::taHomologacao;
    const auto falhas = nfe::AvaliarRegrasNegocio(n, amb);
    if (falhas.empty())
        return std::nullopt;
    const auto& f = falhas.front();
    const auto traco = f.mensagem.find('-');
    return RejeicaoRegra{f.codigo, f.mensagem.substr(traco + 1)};
}

} // namespace qv::test
