// Fuzz target of the NF-e reader: any bytes go through the text preparation,
// the tag reader and TNFeR.LerXml (and, when they read, the writer). Only the
// reader's own errors may escape as exceptions; anything else is a fault.
#include "nfe/model/reader/TLeitor.h"
#include "nfe/model/reader/TNFeR.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/model/writer/TNFeW.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using qv::nfe::TfisTipoCampo;

void exercitarLeitor(const std::string& texto) {
    qv::nfe::TLeitor l;
    l.CarregarArquivoTexto(texto);
    static constexpr std::string_view grupos[] = {"ide", "det nItem=\"1\"", "prod", "ICMS", "NFref", "pag",
                                                  "dup"};
    static constexpr std::string_view campos[] = {"cNF", "dhEmi", "vBC", "xNome", "qCom", "nItem", "CNPJ"};
    int nivel = 1;
    for (auto g : grupos) {
        for (int ocorrencia = 1; ocorrencia <= 3; ++ocorrencia)
            l.rExtrai(nivel, g, g.substr(0, g.find(' ')), ocorrencia);
        nivel = nivel % 4 + 1;
        for (auto c : campos) {
            for (auto tipo :
                 {TfisTipoCampo::tcStr, TfisTipoCampo::tcEsp, TfisTipoCampo::tcInt, TfisTipoCampo::tcInt64,
                  TfisTipoCampo::tcDe4, TfisTipoCampo::tcDat, TfisTipoCampo::tcDatHor, TfisTipoCampo::tcHor,
                  TfisTipoCampo::tcDatCFe, TfisTipoCampo::tcHorCFe, TfisTipoCampo::tcDatVcto,
                  TfisTipoCampo::tcDatHorCFe, TfisTipoCampo::tcDatBol}) {
                try {
                    l.rCampo(tipo, c, "prod");
                    l.rCampo(tipo, c);
                } catch (const qv::nfe::EQvException&) {
                }
            }
            l.rCampoValor(c);
            l.rAtributo(c, g);
            l.rAtributo(std::string(c) + "=");
        }
        l.GroupStore();
    }
    l.GroupRestore(false);
    l.rCampoCNPJCPF();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    exercitarLeitor(bytes);

    qv::nfe::TNFe nfe;
    qv::nfe::TNFeR leitor(nfe);
    leitor.Leitor.SetArquivo(qv::nfe::PrepararXmlNFe(bytes));
    try {
        leitor.LerXml();
    } catch (const qv::nfe::EQvException&) {
        return 0;
    }
    try {
        qv::nfe::TNFeW escritor(nfe);
        escritor.GerarXml();
        qv::nfe::TNFe relido;
        qv::nfe::TNFeR outro(relido);
        outro.Leitor.SetArquivo(qv::nfe::PrepararXmlNFe(escritor.Gerador.ArquivoFormatoXML));
        outro.LerXml();
    } catch (const qv::nfe::EQvException&) {
    }
    return 0;
}
