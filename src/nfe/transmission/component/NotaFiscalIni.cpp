// The document as NF-e INI text.
#include "nfe/model/Auxiliar.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/QvException.h"
#include "nfe/model/ini/NFeIni.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/util/TextoIni.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {


bool NotaFiscal::LerArqIni(const std::string& AIniString) {
    IniFile ini = IniFile::parse(TextoIni(AIniString));
    auto& c = cfg();
    nfe::ini::PadroesIni p;
    p.versao = nfe::VersaoDFToStr(c.Geral().VersaoDF);
    p.tpEmis = std::to_string(c.Geral().FormaEmissaoCodigo());
    p.tpAmb = std::to_string(c.WebServices().AmbienteCodigo());
    nfe::ini::LerNFeIni(ini, *nfe_, p);
    GerarXML();
    return true;
}

std::string NotaFiscal::GerarNFeIni() {
    if (!nfe::ValidarChave(text::digitsOnly(nfe_->infNFe.ID)))
        throw EQvNFeException(nfe::ModeloDFToPrefixo(cfg().Geral().ModeloDF()) +
                              " Inconsistente para gerar INI. Chave Inválida.");
    return nfe::ini::GerarNFeIni(*nfe_);
}

bool TNotasFiscais::LoadFromIni(const std::string& AIniString) {
    auto& nota = Add();
    nota.NFe() = nfe::TNFe();
    nota.LerArqIni(AIniString);
    return !empty();
}

std::string TNotasFiscais::GerarIni() {
    return empty() ? std::string() : Items(0).GerarNFeIni();
}

} // namespace qv
