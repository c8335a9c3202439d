#include "data/modules/DmDocumentosFiscais.h"

#include "data/classes/entidades/TClassRepositorioXml.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/DescritoresEntidades.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

namespace qv {

TDmRepositorioXML::TDmRepositorioXML() : TDmCadastroPadrao(entidades::RepositorioXML) {}
TDmCartaCorrecao::TDmCartaCorrecao() : TDmCadastroPadrao(entidades::CartaCorrecao) {}
TDmCartaCorrecao_Item::TDmCartaCorrecao_Item() : TDmCadastroPadrao(entidades::CartaCorrecao_Item) {}
TDmLogNFe::TDmLogNFe() : TDmEntidade(entidades::LogNFe) {}
TDmImportacaoXml::TDmImportacaoXml() : TDmEntidade(entidades::ImportacaoXml) {}

std::unique_ptr<TClassRepositorioXml>
TDmRepositorioXML::CarregarObjetoRepositorioXml(std::int32_t NotaFiscal_Ref, const std::string& Tipo,
                                                const std::string& Xml) {
    auto o = std::make_unique<TClassRepositorioXml>();
    o->DataCadastro = currentClock().now();
    o->NotaFiscal_Ref = NotaFiscal_Ref;
    o->Tipo = Tipo;
    o->Xml = Xml;
    return o;
}

std::string TDmRepositorioXML::UltimoXml(std::int32_t NotaFiscal_Ref, const std::string& Tipo) {
    TDmRepositorioXML dm;
    if (!dm.Buscar("codnotafiscal=" + std::to_string(NotaFiscal_Ref) + "&tipo=" + Tipo))
        return {};
    Dataset& d = dm.memTable(1);
    if (d.isEmpty())
        return {};
    d.moveTo(d.recordCount() - 1); // the latest row of the tag
    auto f = d.findField("Xml");
    return f ? f->asString() : std::string();
}

bool TDmCartaCorrecao::AlterarStatus(TClassCartaCorrecao& OCartaCorrecao) {
    return Alterar01(1, nullptr, nullptr, OCartaCorrecao, "CartaCorrecaoStatus");
}

bool TDmLogNFe::Incluir(TClassLogNFe& OLogNFe) {
    return TDmEntidade::Incluir(OLogNFe);
}

std::unique_ptr<TClassLogNFe> TDmLogNFe::CarregarObjetoLogNFe(std::int32_t NotaFiscal_Ref,
                                                              const std::string& Mensagem) {
    auto o = std::make_unique<TClassLogNFe>();
    o->NotaFiscal_Ref = NotaFiscal_Ref;
    o->Mensagem = Mensagem;
    return o;
}

bool TDmImportacaoXml::xBuscarNFRefProCli(const std::string& Filtro) {
    std::string f = TFuncoesApoio::UsarTag(Filtro);
    f = text::replaceAll(f, "+", "$mais_");
    f = text::replaceAll(f, "-", "$menos_");
    return Ler(1, 14, "NotaFiscalRefProdCli/" + f);
}

bool TDmImportacaoXml::IncluirNFRefProCli(TClassNotaFiscalRefProdCli& oNFRefProCli) {
    return AlterarPut("NotaFiscalRefProdCli", &oNFRefProCli, msg::ErroIncluir);
}

} // namespace qv
