#pragma once

#include "data/modules/TDmEntidade.h"

// What the regular operations of every entity module send: unit, main read
// with its fixed prefix, local branch, catalog table of slot 1, write and
// delete resources, service.
namespace qv::entidades {

using enum Ramo;

// clang-format off
// Products and the tables around them.
inline constexpr DescritorEntidade Produto{"uDmProduto", "Produto/", Local, 17, "Produto", "Produto/"};
inline constexpr DescritorEntidade ProdutoSerie{"uDmProduto", "ProdutoSerie/", Fixo, 61, "", ""};
inline constexpr DescritorEntidade Departamento{"uDmDepartamento", "Departamento/", Local, 44, "Departamento", "Departamento/"};
inline constexpr DescritorEntidade KitProduto{"uDmKitProduto", "KitProduto/", Local, 59, "KitProduto", "KitProduto/"};
inline constexpr DescritorEntidade KitProduto_Item{"uDmKitProduto", "KitProduto_Item/", Local, 60, "KitProduto_Item", "KitProduto_Item/"};
inline constexpr DescritorEntidade TabelaProduto{"uDmTabelaProduto", "TabelaProduto/", Local, 65, "TabelaProduto", "TabelaProduto/"};
inline constexpr DescritorEntidade TabelaProduto_Item{"uDmTabelaProduto", "TabelaProduto_Item/", Local, 66, "TabelaProduto_Item", "TabelaProduto_Item/"};
inline constexpr DescritorEntidade AtualizaPreco{"uDmAtualizaPreco", "AtualizaPreco/", Fixo, 70, "AtualizaPreco", ""};
inline constexpr DescritorEntidade ListaCompra{"uDmListaCompra", "ListaCompra/", Local, 86, "ListaCompra", "ListaCompra/"};
inline constexpr DescritorEntidade Carrinho{"uDmCarrinho", "Carrinho/", Local, 46, "Carrinho", "Carrinho/"};

// Companies and people.
inline constexpr DescritorEntidade Empresa{"uDmEmpresa", "Cliente/", Local, 7, "ClienteCompleto", "Cliente/"};
inline constexpr DescritorEntidade EmpresaEndereco{"uDmEmpresa", "Endereco/", Local, 8, "", "Endereco/"};
inline constexpr DescritorEntidade Municipio{"uDmMunicipio", "Municipio/", Fixo, 43, "", ""};
inline constexpr DescritorEntidade TipoCliente{"uDmTipoCliente", "TipoCliente/", Local, 22, "TipoCliente", "TipoCliente/"};
inline constexpr DescritorEntidade Vendedor{"uDmVendedor", "Vendedor/", Local, 28, "Vendedor", "Vendedor/"};
inline constexpr DescritorEntidade Transportadora{"uDmTransportadora", "Transportadora/", Local, 24, "TransportadoraCompleto", "Transportadora/"};
inline constexpr DescritorEntidade TransportadoraVeiculo{"uDmTransportadora", "Veiculo/", Local, 25, "Veiculo", "Veiculo/"};
inline constexpr DescritorEntidade Rota{"uDmRota", "Rota/", Local, 121, "Rota", "Rota/"};

// Fiscal tables.
inline constexpr DescritorEntidade Tributacao{"uDmTributacao", "Tributacao/", Local, 26, "Tributacao", "Tributacao/"};
inline constexpr DescritorEntidade Tributacao_Item{"uDmTributacao", "Tributacao_Item/", Local, 73, "Tributacao_Item", "Tributacao_Item/"};
inline constexpr DescritorEntidade Cfop{"uDmCfop", "Cfop/", Local, 3, "Cfop", "Cfop/"};
inline constexpr DescritorEntidade CfopSMN{"uDmCfop", "CfopSMN/", Local, 4, "CfopSMN", "CfopSMN/"};
inline constexpr DescritorEntidade Ncm{"uDmNcm", "Ncm/", Fixo, 38, "", ""};
inline constexpr DescritorEntidade Cest{"uDmCest", "Cest/", Fixo, 39, "", ""};
inline constexpr DescritorEntidade NaturezaReceita{"uDmNaturezaReceita", "NaturezaReceita/", Fixo, 42, "", ""};
inline constexpr DescritorEntidade Intermediador{"uDmIntermediador", "Intermediador/", Local, 48, "Intermediador", "Intermediador/"};

// Finance tables.
inline constexpr DescritorEntidade Banco{"uDmBanco", "Banco/", Local, 1, "Banco", "Banco/"};
inline constexpr DescritorEntidade TipoDocumento{"uDmTipoDocumento", "TipoDocumento/", Local, 23, "TipoDocumento", "TipoDocumento/"};
inline constexpr DescritorEntidade PlanoContas{"uDmPlanoContas", "PlanoContas/", Local, 16, "PlanoContas", "PlanoContas/"};
inline constexpr DescritorEntidade PlanoContasContabil{"uDmPlanoContasContabil", "PlanoContasContabil/", Local, 110, "PlanoContasContabil", "PlanoContasContabil/"};
inline constexpr DescritorEntidade GrupoFechamento{"uDmGrupoFechamento", "GrupoFechamento/", Local, 31, "GrupoFechamento", "GrupoFechamento/"};
inline constexpr DescritorEntidade FechamentoCartao{"uDmFechamentoCartao", "FechamentoCartao/", Local, 72, "", ""};
inline constexpr DescritorEntidade Cheque{"uDMCheque", "Cheque/", Local, 113, "Cheque", "Cheque/"};

// Freight.
inline constexpr DescritorEntidade FreteTipo{"uDmFreteTipo", "FreteTipo/", Local, 62, "FreteTipo", "FreteTipo/"};
inline constexpr DescritorEntidade FreteBairro{"uDmFreteTipo", "FreteBairro/", Local, 63, "FreteBairro", "FreteBairro/"};
inline constexpr DescritorEntidade FreteValor{"uDmFreteTipo", "ConsultaFrete/", Fixo, 64, "", ""};

// Commercial documents.
inline constexpr DescritorEntidade OrcamentoCompleto{"uDmOrcamentoCompleto", "Orcamento/excluido=false&", Fixo, 107, "OrcamentoCompleto", "OrcamentoCompleto/"};
inline constexpr DescritorEntidade Receita{"uDmReceita", "Receita/", Local, 36, "ReceitaCompleto", "Receita/"};
inline constexpr DescritorEntidade ReceitaItem{"uDmReceita", "ReceitaItem/", Local, 37, "ReceitaItem", "ReceitaItem/"};
inline constexpr DescritorEntidade Desmembramento{"uDmDesmembramento", "Desmembramento/", Local, 34, "DesmembramentoCompleto", "Desmembramento/"};
inline constexpr DescritorEntidade DesmembramentoItem{"uDmDesmembramento", "DesmembramentoItem/", Local, 35, "DesmembramentoItem", "DesmembramentoItem/"};
inline constexpr DescritorEntidade Comanda{"uDmComanda", "Comanda/status=true&", Fixo, 57, "Comanda", "Comanda/"};
inline constexpr DescritorEntidade RegistroVendas{"uDMRegistroVendas", "Vendas/excluido=false&", Fixo, 78, "", ""};

// Fiscal documents.
inline constexpr DescritorEntidade RepositorioXML{"uDmRepositorioXML", "RepositorioXML/", Fixo, 21, "RepositorioXML", "RepositorioXML/"};
inline constexpr DescritorEntidade CartaCorrecao{"uDmCartaCorrecao", "CartaCorrecao/", Local, 68, "CartaCorrecao", "CartaCorrecao/"};
inline constexpr DescritorEntidade CartaCorrecao_Item{"uDmCartaCorrecao", "CartaCorrecao_Item/", Local, 69, "CartaCorrecao_Item", "CartaCorrecao_Item/"};
inline constexpr DescritorEntidade LogNFe{"uDmLogNFe", "LogNFe/", Fixo, 71, "LogNFe", ""};
inline constexpr DescritorEntidade ImportacaoXml{"uDmImportacaoXml", "NotaFiscalRefProdCli/", Fixo, 14, "NotaFiscalRefProdCli", ""};

// Users, rights, start page, reports.
inline constexpr DescritorEntidade Usuario{"uDmUsuario", "Usuario/", Local, 27, "Usuario", "Usuario/"};
inline constexpr DescritorEntidade PermissaoUsuario{"uDmPermissaoUsuario", "PermissaoUsuario/", Fixo, 15, "PermissaoUsuarioCompleto", "PermissaoUsuario/"};
inline constexpr DescritorEntidade PermissaoFormulario{"uDmPermissaoFormulario", "PermissaoFormulario/", Fixo, 40, "PermissaoFormulario", "PermissaoFormulario/"};
inline constexpr DescritorEntidade Inicio{"uDmInicio", "dashboard/", Fixo, 85, "", ""};
// The integration service.
inline constexpr DescritorEntidade Integracao{"uDmIntegracao", "Integracao/excluido=false&", Fixo, 93, "Integracao", "Integracao/", "Int"};
inline constexpr DescritorEntidade IntegracaoExterno{"uDmIntegracaoExterno", "IntegracaoLogin/", Fixo, 98, "", "", "Int"};
inline constexpr DescritorEntidade GerarRelatorio{"uDmGerarRelatorio", "GerarRelatorio/excluido=false&", Fixo, 81, "", "", "Rel"};
// clang-format on

} // namespace qv::entidades
