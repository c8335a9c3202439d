#pragma once

#include <cstdint>
#include <memory>

#include "data/modules/TDmEntidade.h"

// The XML repository, correction letters, the NF-e log and the map from a
// supplier's product code to the company's own product.
namespace qv {

class TClassRepositorioXml;
class TClassCartaCorrecao;
class TClassLogNFe;
class TClassNotaFiscalRefProdCli;

class TDmRepositorioXML : public TDmCadastroPadrao {
public:
    TDmRepositorioXML();
    // A new row made now; no request.
    static std::unique_ptr<TClassRepositorioXml> CarregarObjetoRepositorioXml(std::int32_t NotaFiscal_Ref,
                                                                              const std::string& Tipo,
                                                                              const std::string& Xml);
    // The latest XML stored under tag `Tipo` for NF `NotaFiscal_Ref`; empty
    // when there is none or the read failed.
    static std::string UltimoXml(std::int32_t NotaFiscal_Ref, const std::string& Tipo);
};

class TDmCartaCorrecao : public TDmCadastroPadrao {
public:
    TDmCartaCorrecao();
    bool AlterarStatus(TClassCartaCorrecao& OCartaCorrecao);
};

class TDmCartaCorrecao_Item : public TDmCadastroPadrao {
public:
    TDmCartaCorrecao_Item();
};

class TDmLogNFe : public TDmEntidade {
public:
    TDmLogNFe();
    using TDmEntidade::Buscar;
    bool Incluir(TClassLogNFe& OLogNFe);
    // DataHora stays zero: the server stamps it.
    static std::unique_ptr<TClassLogNFe> CarregarObjetoLogNFe(std::int32_t NotaFiscal_Ref,
                                                              const std::string& Mensagem);
};

class TDmImportacaoXml : public TDmEntidade {
public:
    TDmImportacaoXml();
    // "empresaref=…&codprodutonf=…"; "%", "+" and "-" are written as tags.
    bool xBuscarNFRefProCli(const std::string& Filtro);
    bool IncluirNFRefProCli(TClassNotaFiscalRefProdCli& oNFRefProCli);
};

} // namespace qv
