#include "registrations/PrecoSugeridoXml.h"

#include "nfe/model/writer/EscapeXML.h"
#include "platform/Text.h"

namespace qv::cadastro {
namespace {

void elemento(std::string& x, const char* nome, std::string_view valor) {
    x += '<';
    x += nome;
    x += '>';
    x += nfe::EscaparXML(valor);
    x += "</";
    x += nome;
    x += '>';
}

// A "]]>" inside the text closes one section and opens the next.
void cdata(std::string& x, const char* nome, std::string_view valor) {
    x += '<';
    x += nome;
    x += "><![CDATA[";
    std::string_view resto = valor;
    for (auto p = resto.find("]]>"); p != std::string_view::npos; p = resto.find("]]>")) {
        x += resto.substr(0, p + 2);
        x += "]]><![CDATA[";
        resto.remove_prefix(p + 2);
    }
    x += resto;
    x += "]]></";
    x += nome;
    x += '>';
}

} // namespace

std::string CnpjPrecoSugerido(const std::string& cnpjCpf) {
    std::string d = text::digitsOnly(cnpjCpf).substr(0, 14);
    return std::string(14 - d.size(), '0') + d;
}

std::string GerarXmlPrecoSugerido(const DeclarantePrecoSugerido& d, const std::vector<ProdutoPrecoSugerido>& produtos,
                                  DateTime hoje) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tabProdutos><dadosDeclarante>";
    elemento(x, "CNPJ", CnpjPrecoSugerido(d.CnpjCpf));
    const std::string ie = text::digitsOnly(d.InscEstadual);
    elemento(x, "IE", ie.empty() ? "ISENTO" : ie);
    cdata(x, "nomeEmpresarial", d.RazaoSocial);
    cdata(x, "nomeResponsavelLegal", d.Responsavel);
    elemento(x, "contatoResponsavelTelefone", d.Telefone);
    elemento(x, "contatoResponsavelEmail", d.Email);
    elemento(x, "dataGeracaoArquivo", hoje.toBrazilianDate());
    x += "</dadosDeclarante><listaProdutos>";
    int sequencial = 0;
    for (const ProdutoPrecoSugerido& p : produtos) {
        x += "<produto>";
        elemento(x, "sequencial", std::to_string(++sequencial));
        elemento(x, "codigoProprio", text::trim(p.Referencia));
        cdata(x, "descricao", text::trim(p.Descricao));
        cdata(x, "especificacaoGeral", text::trim(p.EspecificacaoGeral));
        elemento(x, "codigoCest", text::trim(p.Cest));
        elemento(x, "codigoNcm", text::trim(p.Ncm));
        const std::string eanTrib = text::trim(p.Ean_Tributado);
        elemento(x, "codigoEanTrib", eanTrib.empty() ? text::trim(p.Ean) : eanTrib);
        cdata(x, "unidadeCom", text::trim(p.Unidade));
        cdata(x, "unidadeTrib", text::trim(p.Unidade));
        elemento(x, "valorUnitario", p.PrecoSugerido.toCommaString(2));
        elemento(x, "vigenciaInicio", p.InicioVigenciaPrecoSugerido.toBrazilianDate());
        elemento(x, "vigenciaFim", p.FimVigenciaPrecoSugerido.toBrazilianDate());
        x += "</produto>";
    }
    x += "</listaProdutos></tabProdutos>";
    return x;
}

std::string NomeArquivoPrecoSugerido(const std::string& cnpjCpf, DateTime agora) {
    const std::string ymd = agora.format("yyyymmdd");
    return "TabelaPrecoProdutos_Decreto_47466_2018_" + CnpjPrecoSugerido(cnpjCpf) + "_" + ymd.substr(0, 6) + "_" +
           ymd + "_" + agora.format("hhnnss") + ".xml";
}

} // namespace qv::cadastro
