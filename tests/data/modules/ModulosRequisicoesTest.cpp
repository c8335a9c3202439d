#include "data/classes/DataObjectJson.h"
#include "data/classes/entidades/TClassBanco.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/classes/entidades/TClassEmitirRelatorio.h"
#include "data/classes/entidades/TClassEmpresa.h"
#include "data/classes/entidades/TClassFreteTipo.h"
#include "data/classes/entidades/TClassOrcamento.h"
#include "data/classes/entidades/TClassPessoa.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/classes/entidades/TClassReceita.h"
#include "data/classes/entidades/TClassRepositorioXml.h"
#include "data/classes/entidades/TClassTransportadora.h"
#include "data/classes/entidades/TClassTributacao.h"
#include "data/classes/entidades/TClassUsuario.h"
#include "data/common/Config.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmFrete.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/DmProduto.h"
#include "data/modules/DmRelatorios.h"
#include "data/modules/DmTabelasProduto.h"
#include "data/modules/DmUsuarios.h"
#include "tests/data/connection/AmbienteTeste.h"
#include "tests/data/connection/TransportesTeste.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace qv::test {
namespace {

// What one operation of one module must send.
struct Caso {
    Caso(std::string n, std::function<void()> o, std::string m, std::string c,
         std::vector<std::string> b = {}, std::string s = "servidor.teste")
        : nome(std::move(n)), op(std::move(o)), metodo(std::move(m)), caminho(std::move(c)),
          membros(std::move(b)), servico(std::move(s)) {}
    std::string nome;
    std::function<void()> op;
    std::string metodo;
    std::string caminho;              // below the base, as sent
    std::vector<std::string> membros; // top-level body members that must be there
    std::string servico;
};

std::string db(const std::string& r) {
    return r + "&databasecliente=7&";
}

// The regular operations of a module on `leitura` with or without the local prefix.
template <class Dm, class C, bool Filtros = true>
void padrao(std::vector<Caso>& c, const std::string& nome, const std::string& recurso, bool local,
            std::vector<std::string> membros) {
    const std::string prefixo = local ? "excluido=false&" : "";
    c.push_back(
        {nome + ".Buscar", [] { Dm().Buscar("ativo=S"); }, "GET", db(recurso + "/" + prefixo + "ativo=S")});
    if (local) // with a local cache table the read never names "excluido"
        c.push_back({nome + ".BuscarLocal",
                     [] {
                         Dm dm;
                         dm.IsTabelaLocal = true;
                         dm.Buscar("ativo=S");
                     },
                     "GET", db(recurso + "/ativo=S")});
    if constexpr (Filtros)
        c.push_back(
            {nome + ".BuscarFiltros", [nome] { Dm().BuscarFiltros(nome); }, "GET", db("Filtro/" + nome)});
    membros.insert(membros.end(), {"referencia", "baseDadosCliente", "referenciaLocal", "referenciaLogin"});
    c.push_back({nome + ".Incluir",
                 [] {
                     C o;
                     Dm().Incluir(o);
                 },
                 "PUT", recurso, membros});
    c.push_back({nome + ".Alterar",
                 [] {
                     C o;
                     o.Referencia = 4;
                     Dm().Alterar(o);
                 },
                 "POST", recurso, membros});
    c.push_back({nome + ".Excluir", [] { Dm().Excluir("15"); }, "DELETE", recurso + "/15/7"});
}

std::vector<Caso> casos() {
    std::vector<Caso> c;
    // Products and their tables.
    c.push_back({"Produto.Buscar",
                 [] {
                     TDmProduto dm;
                     dm.vTabelaProduto_Ref = "";
                     dm.Buscar("id=3");
                 },
                 "GET", db("Produto/excluido=false&tabelaprodutoref=0&id=3")});
    c.push_back({"Produto.BuscarLocal",
                 [] {
                     TDmProduto dm;
                     dm.IsTabelaLocal = true;
                     dm.Buscar("id=3");
                 },
                 "GET", db("Produto/id=3")});
    c.push_back({"Produto.BuscarProdutoResumo",
                 [] {
                     TDmProduto dm;
                     dm.vTabelaProduto_Ref = "2";
                     dm.BuscarProdutoResumo("");
                 },
                 "GET", db("ProdutoResumo/excluido=false&tabelaprodutoref=2&")});
    c.push_back({"Produto.BuscarComplemento", [] { TDmProduto().BuscarComplemento("x=1"); }, "GET",
                 db("ProdutoComplemento/excluido=false&tabelaprodutoref=0&x=1")});
    c.push_back({"Produto.BuscarImagens", [] { TDmProduto().BuscarImagens("refproduto=2"); }, "GET",
                 db("ProdutoImagens/refproduto=2")});
    c.push_back({"Produto.BuscarFiltros", [] { TDmProduto().BuscarFiltros("Produto"); }, "GET",
                 db("Filtro/Produto")});
    const std::vector<std::string> produto = {"descricao",    "venda",           "ncm",
                                              "codigoBarras", "ultimaAlteracao", "especificacaoGeral",
                                              "status",       "dataCadastro",    "baseDadosCliente"};
    c.push_back({"Produto.Incluir",
                 [] {
                     TClassProduto o;
                     TDmProduto().Incluir(o);
                 },
                 "PUT", "Produto", produto});
    c.push_back({"Produto.IncluirRef",
                 [] {
                     TClassProduto o;
                     TDmProduto().IncluirRef(o);
                 },
                 "PUT", "ProdutoRef", produto});
    c.push_back({"Produto.Alterar",
                 [] {
                     TClassProduto o;
                     TDmProduto().Alterar(o);
                 },
                 "POST", "Produto", produto});
    c.push_back({"Produto.AlterarCusto",
                 [] {
                     TClassProduto o;
                     TDmProduto().AlterarCusto(o);
                 },
                 "POST", "ProdutoAlterarCusto", produto});
    c.push_back({"Produto.Excluir", [] { TDmProduto().Excluir("9"); }, "DELETE", "Produto/9/7"});
    c.push_back({"Produto.IncluirComplemento",
                 [] {
                     TClassProdutoComplemento o;
                     TDmProduto().IncluirComplemento(o);
                 },
                 "PUT",
                 "ProdutoComplemento",
                 {"produto_Ref", "produto_Complemento", "status", "ultimaAlteracao"}});
    c.push_back({"Produto.AlterarComplemento",
                 [] {
                     TClassProdutoComplemento o;
                     TDmProduto().AlterarComplemento(o);
                 },
                 "POST",
                 "ProdutoComplemento",
                 {"venda"}});
    c.push_back({"Produto.ExcluirComplemento", [] { TDmProduto().ExcluirComplemento("3"); }, "DELETE",
                 "ProdutoComplemento/3/7"});
    c.push_back({"Produto.IncluirImagens",
                 [] {
                     TClassProdutoImagens o;
                     TDmProduto().IncluirImagens(o);
                 },
                 "PUT",
                 "ProdutoImagens",
                 {"imagem", "refProduto"}});
    c.push_back(
        {"Produto.ExcluirImagens", [] { TDmProduto().ExcluirImagens("3"); }, "DELETE", "ProdutoImagens/3/7"});
    using Ultima = bool (TDmProduto::*)(const std::string&, Callback, Callback);
    for (auto [nome, f] : std::initializer_list<std::pair<const char*, Ultima>>{
             {"UltimasVendas", &TDmProduto::UltimasVendas},
             {"UltimasCompras", &TDmProduto::UltimasCompras},
             {"UltimasDevolucoesEntrada", &TDmProduto::UltimasDevolucoesEntrada},
             {"UltimasDevolucoesSaida", &TDmProduto::UltimasDevolucoesSaida},
             {"UltimasTransferenciasEntrada", &TDmProduto::UltimasTransferenciasEntrada},
             {"UltimasTransferenciasSaida", &TDmProduto::UltimasTransferenciasSaida}})
        c.push_back({std::string("Produto.") + nome,
                     [f] {
                         TDmProduto dm;
                         (dm.*f)("5/7", {}, {});
                     },
                     "GET", std::string("Produto") + nome + "/5/7"});
    c.push_back({"Produto.EstoquePorData", [] { TDmProduto().EstoquePorData("data=2024-01-31"); }, "GET",
                 "ProdutoEstoquePorData/data=2024-01-31&databasecliente=7"});
    c.push_back(
        {"Produto.CopiarProduto", [] { TDmProduto().CopiarProduto(12); }, "GET", "CopiarProduto/12/7"});
    c.push_back({"Produto.ImportarPlanilha",
                 [] {
                     TClassImportaTabelaCompleto o;
                     o.ListaClassImportaTabela.append().Descricao = "ARROZ";
                     TDmProduto().ImportarPlanilha(o);
                 },
                 "PUT",
                 "ProdutoImportarPlanilha",
                 {"listaClassImportaTabela", "baseDadosCliente"}});
    c.push_back({"Produto.ExportarPlanilha", [] { TDmProduto().ExportarPlanilha(); }, "GET",
                 "ProdutoExportarPlanilha/7"});
    c.push_back({"ProdutoSerie.Buscar", [] { TDmProdutoSerie().Buscar(""); }, "GET", db("ProdutoSerie/")});
    c.push_back({"ProdutoSerie.BuscarFiltros", [] { TDmProdutoSerie().BuscarFiltros("ProdutoSerie"); }, "GET",
                 db("Filtro/ProdutoSerie")});

    padrao<TDmDepartamento, TClassDepartamento>(
        c, "Departamento", "Departamento", true,
        {"descricao", "departamentoPai", "ultimaAlteracao", "status"});
    padrao<TDmKitProduto, TClassKitProduto>(c, "KitProduto", "KitProduto", true, {"status", "valorTotal"});
    c.push_back({"KitProduto.KitProdutoVerificaLancamento",
                 [] { TDmKitProduto().KitProdutoVerificaLancamento("4"); }, "GET",
                 "KitProdutoVerificaLancamento/4/7"});
    padrao<TDmKitProduto_Item, TClassKitProdutoItem>(c, "KitProduto_Item", "KitProduto_Item", true,
                                                     {"kitProduto_Ref", "quantidade", "custoTotal"});
    padrao<TDmTabelaProduto, TClassTabelaProduto>(c, "TabelaProduto", "TabelaProduto", true,
                                                  {"tipoTabelaProduto", "multiplicador"});
    padrao<TDmTabelaProduto_Item, TClassTabelaProdutoItem>(c, "TabelaProduto_Item", "TabelaProduto_Item",
                                                           true, {"tabelaProduto_Ref", "venda"});
    padrao<TDmCarrinho, TClassCarrinho>(c, "Carrinho", "Carrinho", true,
                                        {"cPF_CNPJ", "refProduto", "precoPago"});
    c.push_back({"AtualizaPreco.Buscar", [] { TDmAtualizaPreco().Buscar(""); }, "GET", db("AtualizaPreco/")});
    c.push_back({"AtualizaPreco.Alterar",
                 [] {
                     TClassAtualizaPreco o;
                     TDmAtualizaPreco().Alterar(o);
                 },
                 "POST",
                 "AtualizaPreco",
                 {"tabelaProduto", "precoNovo", "custoNovo"}});
    c.push_back({"AtualizaPreco.AlterarUltimoCusto",
                 [] {
                     TClassAtualizaPreco o;
                     TDmAtualizaPreco().AlterarUltimoCusto(o);
                 },
                 "POST",
                 "AtualizaUltimoCusto",
                 {"produto_Ref", "custoNovo"}});
    c.push_back({"ListaCompra.Buscar", [] { TDmListaCompra().Buscar(""); }, "GET",
                 db("ListaCompra/excluido=false&")});
    c.push_back({"ListaCompra.BuscarFiltros", [] { TDmListaCompra().BuscarFiltros("ListaCompra"); }, "GET",
                 db("Filtro/ListaCompra")});
    c.push_back({"ListaCompra.Incluir",
                 [] {
                     TClassListaCompra o;
                     TDmListaCompra().Incluir(o);
                 },
                 "PUT",
                 "ListaCompra",
                 {"quantidade", "unidade", "estoque"}});
    c.push_back({"ListaCompra.Alterar",
                 [] {
                     TClassListaCompra o;
                     TDmListaCompra().Alterar(o);
                 },
                 "POST",
                 "ListaCompra",
                 {"produto_Ref"}});
    c.push_back({"ListaCompra.Excluir", [] { TDmListaCompra().Excluir("2"); }, "DELETE", "ListaCompra/2/7"});
    c.push_back({"ListaCompra.ApagarListaCompra", [] { TDmListaCompra().ApagarListaCompra(); }, "DELETE",
                 "ApagarListaCompra/7"});

    // Companies and people.
    c.push_back({"Empresa.Buscar", [] { TDmEmpresa().Buscar(""); }, "GET", db("Cliente/excluido=false&")});
    c.push_back({"Empresa.BuscarRestrito",
                 [] {
                     updateConfig([](TConfig& t) { t.TipoCliente = "Atacado"; });
                     TDmEmpresa dm;
                     dm.IsTabelaLocal = true;
                     dm.Buscar("cidade=Lages");
                 },
                 "GET", db("Cliente/restricaotipocliente=Atacado&cidade=Lages")});
    c.push_back({"Empresa.BuscarFiltros", [] { TDmEmpresa().BuscarFiltros("Empresa"); }, "GET",
                 db("Filtro/Empresa")});
    c.push_back({"Empresa.Incluir",
                 [] {
                     TClassEmpresaCompleto o;
                     o.ListaClassEmpresa.append().RazaoSocial = "LOJA";
                     o.ListaClassEmpresaEndereco.append().Cidade = "Lages";
                     TDmEmpresa().Incluir(o);
                 },
                 "PUT",
                 "ClienteCompleto",
                 {"listaClassEmpresa", "listaClassEmpresaEndereco", "baseDadosCliente"}});
    c.push_back({"Empresa.Alterar",
                 [] {
                     TClassEmpresaCompleto o;
                     TDmEmpresa().Alterar(o);
                 },
                 "POST",
                 "ClienteCompleto",
                 {"listaClassEmpresa"}});
    c.push_back({"Empresa.Excluir", [] { TDmEmpresa().Excluir("8"); }, "DELETE", "Cliente/8/7"});
    c.push_back({"Empresa.BuscarEmpresaResumo", [] { TDmEmpresa().BuscarEmpresaResumo("a=1"); }, "GET",
                 db("ClienteResumo/excluido=false&a=1")});
    c.push_back({"Empresa.BuscarItensVendidos", [] { TDmEmpresa().BuscarItensVendidos("id=2"); }, "GET",
                 db("ClienteItensVendidos/id=2")});
    c.push_back({"Empresa.BuscarCadastroUnico", [] { TDmEmpresa().BuscarCadastroUnico("cnpj=1"); }, "GET",
                 db("CadastroUnico/cnpj=1")});
    c.push_back({"Empresa.xRegistrosReceber", [] { TDmEmpresa().xRegistrosReceber("8"); }, "GET",
                 "EmpresaRegistrosReceber/8/7"});
    c.push_back({"Empresa.xRegistrosPagar", [] { TDmEmpresa().xRegistrosPagar("8"); }, "GET",
                 "EmpresaRegistrosPagar/8/7"});
    c.push_back({"Empresa.CNPJCPFCadastrado",
                 [] {
                     updateConfig([](TConfig& t) { t.TipoCliente = "Atacado"; });
                     TDmEmpresa().CNPJCPFCadastrado("cnpj=12345678000190", "");
                 },
                 "GET", db("Cliente/excluido=false&cnpj=12345678000190")});
    c.push_back({"Empresa.ImportarPlanilha",
                 [] {
                     TClassImportaTabelaCompletoE o;
                     o.ListaClassImportaTabela.append().RazaoSocial = "A";
                     TDmEmpresa().ImportarPlanilha(o);
                 },
                 "PUT",
                 "EmpresaImportarPlanilha",
                 {"listaClassImportaTabela"}});
    c.push_back({"Empresa.ExportarPlanilha", [] { TDmEmpresa().ExportarPlanilha(); }, "GET",
                 "EmpresaExportarPlanilha/7"});
    c.push_back({"EmpresaEndereco.Buscar", [] { TDmEmpresaEndereco().Buscar("empresa_ref=8"); }, "GET",
                 db("Endereco/excluido=false&empresa_ref=8")});
    c.push_back({"EmpresaEndereco.BuscarFiltros", [] { TDmEmpresaEndereco().BuscarFiltros("Endereco"); },
                 "GET", db("Filtro/Endereco")});
    c.push_back(
        {"EmpresaEndereco.Excluir", [] { TDmEmpresaEndereco().Excluir("3"); }, "DELETE", "Endereco/3/7"});
    c.push_back({"Municipio.Buscar", [] { TDmMunicipio().Buscar("uf=SC"); }, "GET", db("Municipio/uf=SC")});
    c.push_back({"Municipio.BuscarFiltros", [] { TDmMunicipio().BuscarFiltros("Municipio"); }, "GET",
                 db("Filtro/Municipio")});
    padrao<TDmTipoCliente, TClassTipoCliente>(c, "TipoCliente", "TipoCliente", true, {"descricao"});
    padrao<TDmVendedor, TClassVendedor>(c, "Vendedor", "Vendedor", true,
                                        {"tipoCliente", "usuario_Ref", "comissao", "sobrenome", "nome"});
    padrao<TDmTransportadora, TClassTransportadoraCompleto>(c, "Transportadora", "Transportadora", true,
                                                            {"listaClassTransportadora"});
    c.back().caminho = "Transportadora/15/7";
    c[c.size() - 2].caminho = c[c.size() - 3].caminho = "TransportadoraCompleto";
    padrao<TDmTransportadoraVeiculo, TClassTransportadora_Veiculo>(c, "Veiculo", "Veiculo", true,
                                                                   {"transportadora_Ref", "placa"});
    padrao<TDmRota, TClassRota>(c, "Rota", "Rota", true, {"descricao"});

    // Fiscal tables.
    padrao<TDmTributacao, TClassTributacao>(c, "Tributacao", "Tributacao", true,
                                            {"cst_Icms", "aliquota_Aproveitamento", "cBenef", "diferimento"});
    padrao<TDmTributacao_Item, TClassTributacao_Item, false>(c, "Tributacao_Item", "Tributacao_Item", true,
                                                             {"aliquotaAproveitamento", "tributacao_Ref"});
    padrao<TDmCfop, TClassCfop>(c, "Cfop", "Cfop", true, {"codigo", "serieModelo_Ref", "forcar_Valor"});
    c.push_back({"Cfop.BuscarSMN", [] { TDmCfop().BuscarSMN("a=1"); }, "GET", db("CfopSMN/a=1")});
    c.push_back(
        {"Cfop.xBuscarOperacao", [] { TDmCfop().xBuscarOperacao("a=1"); }, "GET", db("Operacao/a=1")});
    c.push_back({"Cfop.BuscarCstVerificacao", [] { TDmCfop().BuscarCstVerificacao("a=1"); }, "GET",
                 db("CstVerificacao/a=1")});
    c.push_back(
        {"CfopSMN.BuscarSMN", [] { TDmCfopSMN().BuscarSMN(""); }, "GET", db("CfopSMN/excluido=false&")});
    c.push_back({"CfopSMN.IncluirSMN",
                 [] {
                     TClassCfopSMN o;
                     TDmCfopSMN().IncluirSMN(o);
                 },
                 "PUT",
                 "CfopSMN",
                 {"subSerie", "numeracao_Nf"}});
    c.push_back({"CfopSMN.AlterarSMN",
                 [] {
                     TClassCfopSMN o;
                     TDmCfopSMN().AlterarSMN(o);
                 },
                 "POST",
                 "CfopSMN",
                 {"modelo"}});
    c.push_back({"CfopSMN.ExcluirSMN", [] { TDmCfopSMN().ExcluirSMN("6"); }, "DELETE", "CfopSMN/6/7"});
    c.push_back({"Ncm.Buscar", [] { TDmNcm().Buscar(""); }, "GET", db("Ncm/")});
    c.push_back({"Ncm.BuscarFiltros", [] { TDmNcm().BuscarFiltros("Ncm"); }, "GET", db("Filtro/Ncm")});
    c.push_back({"Cest.Buscar", [] { TDmCest().Buscar("a=1"); }, "GET", db("Cest/a=1")});
    c.push_back({"Cest.BuscarFiltros", [] { TDmCest().BuscarFiltros("Cest"); }, "GET", db("Filtro/Cest")});
    c.push_back(
        {"NaturezaReceita.Buscar", [] { TDmNaturezaReceita().Buscar(""); }, "GET", db("NaturezaReceita/")});
    c.push_back({"NaturezaReceita.BuscarFiltros",
                 [] { TDmNaturezaReceita().BuscarFiltros("NaturezaReceita"); }, "GET",
                 db("Filtro/NaturezaReceita")});
    padrao<TDmIntermediador, TClassIntermediador>(c, "Intermediador", "Intermediador", true,
                                                  {"cNPJ", "identificador"});

    // Finance tables.
    padrao<TDmBanco, TClassBanco>(c, "Banco", "Banco", true,
                                  {"nossoNumero", "clientSecret", "repositorio_Key"});
    padrao<TDmTipoDocumento, TClassTipoDocumento>(c, "TipoDocumento", "TipoDocumento", true,
                                                  {"forma_Pgto_NFe", "baixa_Automatica", "sequencia"});
    padrao<TDmPlanoContas, TClassPlanoContas>(c, "PlanoContas", "PlanoContas", true, {"classificacao"});
    padrao<TDmPlanoContasContabil, TClassPlanoContasContabil>(c, "PlanoContasContabil", "PlanoContasContabil",
                                                              true, {"cod_Cta", "nivel"});
    padrao<TDmGrupoFechamento, TClassGrupoFechamento>(c, "GrupoFechamento", "GrupoFechamento", true,
                                                      {"taxaAdm", "empresa_Razao"});
    c.push_back({"FechamentoCartao.Buscar", [] { TDmFechamentoCartao().Buscar(""); }, "GET",
                 db("FechamentoCartao/excluido=false&")});
    c.push_back({"FechamentoCartao.FechamentoCartaoExecutar",
                 [] { TDmFechamentoCartao().FechamentoCartaoExecutar("3/5/7"); }, "GET",
                 "FechamentoCartaoExecutar/3/5/7"});
    padrao<TDmCheque, TClassCheque, false>(c, "Cheque", "Cheque", true,
                                           {"status", "dataCadastro", "executado", "valor"});
    c.push_back(
        {"Cheque.BuscarAux", [] { TDmCheque().BuscarAux("a=1"); }, "GET", db("Cheque/excluido=false&a=1")});
    c.push_back(
        {"Cheque.ExecutarCheque", [] { TDmCheque().ExecutarCheque("0"); }, "POST", "ExecutarCheque/0/7"});
    c.push_back(
        {"Cheque.RecuperarCheque", [] { TDmCheque().RecuperarCheque("4"); }, "POST", "RecuperarCheque/4/7"});

    // Freight.
    padrao<TDmFreteTipo, TClassFreteTipo>(c, "FreteTipo", "FreteTipo", true,
                                          {"tipoFrete", "valorServico", "cepOrigem"});
    c.push_back({"FreteTipo.CadastrarBairrosAusentes", [] { TDmFreteTipo().CadastrarBairrosAusentes(); },
                 "GET", "CadastrarBairrosAusentes/7"});
    padrao<TDmFreteBairro, TClassFreteBairro>(c, "FreteBairro", "FreteBairro", true,
                                              {"freteTipo_Ref", "valorFrete"});
    c.push_back({"FreteValor.Buscar", [] { TDmFreteValor().Buscar(""); }, "GET", db("ConsultaFrete/")});
    c.push_back({"FreteValor.ConsultaFrete",
                 [] { TDmFreteValor().ConsultaFrete(" Lages ", "", "88500", "", "2", "1"); }, "GET",
                 db("ConsultaFrete/cidade=Lages&fretetipo=2")});
    c.push_back({"FreteValor.ConsultaFreteValido",
                 [] { TDmFreteValor().ConsultaFreteValido("Lages", "Centro"); }, "GET",
                 "ConsultaFreteValido/cidade=Lages&bairro=Centro&databasecliente=7"});
    c.push_back({"FreteValor.CheckListBairros", [] { TDmFreteValor().CheckListBairros(); }, "GET",
                 "CheckListBairros/7"});

    // Commercial documents.
    c.push_back({"OrcamentoCompleto.Buscar", [] { TDmOrcamentoCompleto().Buscar("a=1"); }, "GET",
                 db("Orcamento/excluido=false&a=1")});
    c.push_back({"OrcamentoCompleto.BuscarItem", [] { TDmOrcamentoCompleto().BuscarItem("orcamento_ref=3"); },
                 "GET", db("OrcamentoItem/excluido=false&orcamento_ref=3")});
    c.push_back({"OrcamentoCompleto.BuscarFiltros", [] { TDmOrcamentoCompleto().BuscarFiltros("Orcamento"); },
                 "GET", db("Filtro/Orcamento")});
    c.push_back({"OrcamentoCompleto.Incluir",
                 [] {
                     TClassOrcamentoCompleto o;
                     o.ListaOrcamento.append();
                     TDmOrcamentoCompleto().Incluir(o);
                 },
                 "PUT",
                 "OrcamentoCompleto",
                 {"listaClassOrcamento", "listaClassOrcamentoItem"}});
    c.push_back({"OrcamentoCompleto.Alterar",
                 [] {
                     TClassOrcamentoCompleto o;
                     TDmOrcamentoCompleto().Alterar(o);
                 },
                 "POST",
                 "OrcamentoCompleto",
                 {"listaClassOrcamento"}});
    c.push_back({"OrcamentoCompleto.Excluir", [] { TDmOrcamentoCompleto().Excluir("3"); }, "DELETE",
                 "OrcamentoCompleto/3/7"});
    c.push_back({"OrcamentoCompleto.ExecutarOrcamento", [] { TDmOrcamentoCompleto().ExecutarOrcamento("3"); },
                 "POST", "ExecutarOrcamento/3/7"});
    padrao<TDmReceita, TClassReceitaCompleto>(c, "Receita", "Receita", true,
                                              {"listaClassReceita", "listaClassReceitaItem"});
    c[c.size() - 2].caminho = c[c.size() - 3].caminho = "ReceitaCompleto";
    c.push_back({"Receita.AtualizarCusto", [] { TDmReceita().AtualizarCusto(8, 1250); }, "GET",
                 "ReceitaAtualizarCusto/8/7/1250"});
    padrao<TDmReceitaItem, TClassReceitaItem>(c, "ReceitaItem", "ReceitaItem", true,
                                              {"receita_Ref", "custo"});
    padrao<TDmDesmembramento, TClassDesmembramentoCompleto>(c, "Desmembramento", "Desmembramento", true,
                                                            {"listaClassDesmembramento"});
    c[c.size() - 2].caminho = c[c.size() - 3].caminho = "DesmembramentoCompleto";
    padrao<TDmDesmembramentoItem, TClassDesmembramentoItem>(c, "DesmembramentoItem", "DesmembramentoItem",
                                                            true, {"percentual"});
    padrao<TDmComanda, TClassComanda>(c, "Comanda", "Comanda", false, {"numero_Comanda", "status_Item"});
    c[c.size() - 5].caminho = db("Comanda/status=true&ativo=S");
    c.push_back({"Comanda.BuscarLocal",
                 [] {
                     TDmComanda dm;
                     dm.IsTabelaLocal = true;
                     dm.Buscar("");
                 },
                 "GET", db("Comanda/status=true&")});
    c.push_back({"RegistroVendas.BuscarVendas", [] { TDmRegistroVendas().BuscarVendas(""); }, "GET",
                 db("Vendas/excluido=false&")});
    c.push_back({"RegistroVendas.BuscarVendasLog", [] { TDmRegistroVendas().BuscarVendasLog("a=1"); }, "GET",
                 db("VendasLog/excluido=false&a=1")});
    c.push_back({"RegistroVendas.VendasLogAlertaOk", [] { TDmRegistroVendas().VendasLogAlertaOk("5"); },
                 "DELETE", "VendasLogAlertaOk/5/7"});

    // Fiscal documents.
    padrao<TDmRepositorioXML, TClassRepositorioXml>(c, "RepositorioXML", "RepositorioXML", false,
                                                    {"dataCadastro", "notaFiscal_Ref", "tipo", "xml"});
    c.push_back({"RepositorioXML.BuscarRetorno",
                 [] { TDmRepositorioXML().Buscar("codnotafiscal=3&tipo=Retorno_NFE"); }, "GET",
                 db("RepositorioXML/codnotafiscal=3&tipo=Retorno_NFE")});
    padrao<TDmCartaCorrecao, TClassCartaCorrecao>(c, "CartaCorrecao", "CartaCorrecao", true,
                                                  {"protocolo", "sequenciaEvento"});
    c.push_back({"CartaCorrecao.AlterarStatus",
                 [] {
                     TClassCartaCorrecao o;
                     TDmCartaCorrecao().AlterarStatus(o);
                 },
                 "POST",
                 "CartaCorrecaoStatus",
                 {"statusCorrecao"}});
    padrao<TDmCartaCorrecao_Item, TClassCartaCorrecaoItem>(c, "CartaCorrecao_Item", "CartaCorrecao_Item",
                                                           true, {"correcao", "item"});
    c.push_back({"LogNFe.Buscar", [] { TDmLogNFe().Buscar("notafiscal_ref=2"); }, "GET",
                 db("LogNFe/notafiscal_ref=2")});
    c.push_back({"LogNFe.Incluir",
                 [] {
                     auto o = TDmLogNFe::CarregarObjetoLogNFe(2, "ok");
                     TDmLogNFe().Incluir(*o);
                 },
                 "PUT",
                 "LogNFe",
                 {"notaFiscal_Ref", "mensagem", "dataHora"}});
    c.push_back({"ImportacaoXml.xBuscarNFRefProCli",
                 [] { TDmImportacaoXml().xBuscarNFRefProCli("empresaref=4&codprodutonf=A-1+2%!@3"); }, "GET",
                 db("NotaFiscalRefProdCli/empresaref=4&codprodutonf=A%24menos_1%24mais_2%24porc_!@3")});
    c.push_back({"ImportacaoXml.IncluirNFRefProCli",
                 [] {
                     TClassNotaFiscalRefProdCli o;
                     TDmImportacaoXml().IncluirNFRefProCli(o);
                 },
                 "PUT",
                 "NotaFiscalRefProdCli",
                 {"empresa_Ref", "produto_Ref", "codProdutoNf", "baseDadosCliente"}});

    // Users, rights, start page.
    padrao<TDmUsuario, TClassUsuario>(
        c, "Usuario", "Usuario", true,
        {"senha", "login", "loginOriginal", "operador_NFCe", "sobrenome", "nome"});
    c.push_back({"Usuario.ValidarEmailUsuario",
                 [] { TDmUsuario().ValidarEmailUsuario(3, "ana@loja.com.br"); }, "DELETE",
                 "ValidarEmailUsuario/3/ana@loja.com.br/7"});
    padrao<TDmPermissaoUsuario, TClassPermissaoUsuarioCompleto>(c, "PermissaoUsuario", "PermissaoUsuario",
                                                                false, {"listaClassPermissaoUsuario"});
    c[c.size() - 2].caminho = c[c.size() - 3].caminho = "PermissaoUsuarioCompleto";
    c.push_back({"PermissaoUsuario.PreencherPermissaoUsuarioFormulario",
                 [] { TDmPermissaoUsuario().PreencherPermissaoUsuarioFormulario("5"); }, "GET",
                 db("PermissaoUsuario/&idusuario=5")});
    padrao<TDmPermissaoFormulario, TClassPermissaoFormulario>(c, "PermissaoFormulario", "PermissaoFormulario",
                                                              false, {"nome", "titulo"});
    c.push_back({"Inicio.BuscarDashBoard",
                 [] { TDmInicio().BuscarDashBoard("datavenci=2024-04-07&datavencf=2024-04-13"); }, "GET",
                 db("dashboard/datavenci=2024-04-07&datavencf=2024-04-13")});

    // Reports, on the report service.
    c.push_back({"GerarRelatorio.Buscar",
                 [] { TDmGerarRelatorio().Buscar(""); },
                 "GET",
                 db("GerarRelatorio/excluido=false&&versao=1"),
                 {},
                 "relatorio.teste"});
    c.push_back({"GerarRelatorio.RetornoReferenciaRelatorio",
                 [] { TDmGerarRelatorio().RetornoReferenciaRelatorio("Pedido"); },
                 "GET",
                 "RelatorioReferencia/Pedido/7",
                 {},
                 "relatorio.teste"});
    c.push_back({"GerarRelatorio.EmitirRelatorio",
                 [] {
                     TClassEmitirRelatorio o;
                     o.ListaClassEmitirRelatorioTabela.append().Tabela = "produto";
                     TDmGerarRelatorio().EmitirRelatorio(o);
                 },
                 "POST",
                 "EmitirRelatorio",
                 {"referencia_Ref", "processo_Ref", "listaClassEmitirRelatorioTabela", "personalizado", "csv",
                  "versao"},
                 "relatorio.teste"});
    c.push_back({"GerarRelatorio.ResgatarRelatorio",
                 [] { TDmGerarRelatorio().ResgatarRelatorio(4, "5_1"); },
                 "GET",
                 "AtualizaArquivo/RELATORIO/4/7/5_1",
                 {},
                 "relatorio.teste"});
    return c;
}

HttpReply respostaPara(const std::string& metodo) {
    return TransporteRoteiro::resposta(200, metodo == "GET" ? R"([{"referencia":1,"valorFrete":5}])"
                                                            : R"({"referencia":5})");
}

class ModulosCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConexaoSettings conexao;
        conexao.hostPrincipal = conexao.hostConfiguracao = "servidor.teste";
        ambiente = std::make_unique<AmbienteDados>(std::make_shared<TDmPrincipal>(conexao, roteiro));
        updateConfig([](TConfig& t) {
            t.DataBase = "ana@loja.com.br";
            t.Token = "t";
            t.RefCliente = 7;
            t.TipoCliente = "";
        });
    }
    std::shared_ptr<TransporteRoteiro> roteiro = std::make_shared<TransporteRoteiro>();
    std::unique_ptr<AmbienteDados> ambiente;
    int sucessos = 0;
    int erros = 0;
    Callback sucesso = [this] { ++sucessos; };
    Callback erro = [this] { ++erros; };
};

TEST_F(ModulosCallbacksTest, ErrorCallbackAloneReadsSynchronouslyAndCallsNobody) {
    for (int i = 0; i < 2; ++i)
        roteiro->responder(TransporteRoteiro::resposta(200, R"("Erro! falha")"));
    TDmBanco dm;
    EXPECT_FALSE(dm.Buscar("", {}, erro));
    ambiente->concluirTudo();
    EXPECT_EQ(erros, 0);
    EXPECT_EQ(sucessos, 0);
    EXPECT_EQ(roteiro->enviadas().size(), 2u); // the one retry of a synchronous read
}

TEST_F(ModulosCallbacksTest, SuccessCallbackRunsTheReadAndTheListWritesInTheBackground) {
    roteiro->responder(TransporteRoteiro::resposta(200, R"([{"referencia":1}])"));
    roteiro->responder(TransporteRoteiro::resposta(200, R"({"referencia":9})"));
    TDmVendedor vendedores;
    vendedores.Buscar("", sucesso, erro);
    ASSERT_TRUE(ambiente->esperar([&] { return sucessos == 1; }));
    EXPECT_EQ(vendedores.memTable(1).recordCount(), 1);
    TDmListaCompra lista;
    TClassListaCompra item;
    lista.Incluir(item, sucesso, erro);
    ASSERT_TRUE(ambiente->esperar([&] { return sucessos == 2; }));
    EXPECT_EQ(item.Referencia, 9);
    EXPECT_EQ(erros, 0);
}

TEST_F(ModulosCallbacksTest, DeleteOfABlankZeroOrNonNumericIdSendsNothing) {
    TDmDepartamento dm;
    for (const char* id : {"", "0", "abc"})
        EXPECT_TRUE(dm.Excluir(id));
    EXPECT_TRUE(roteiro->enviadas().empty());
}

TEST(ModulosRequisicoesTest, ReportFilterConditionsCarryNoBaseMembers) {
    TClassEmitirRelatorio o;
    o.ListaClassEmitirRelatorioTabela.append().ListaClassEmitirRelatorioFiltroTabela.append().opcao = "S";
    auto j = nlohmann::ordered_json::parse(toJson(o));
    const auto& filtro = j["listaClassEmitirRelatorioTabela"]["listHelper"][0]
                          ["listaClassEmitirRelatorioFiltroTabela"]["listHelper"][0];
    std::vector<std::string> membros;
    for (const auto& [k, v] : filtro.items())
        membros.push_back(k);
    EXPECT_EQ(membros, (std::vector<std::string>{"tabela", "prefixo", "campoTabela", "opcao", "operador", "opcaoFinal"}));
    EXPECT_TRUE(j["listaClassEmitirRelatorioTabela"]["listHelper"][0].contains("baseDadosCliente"));
}

TEST(ModulosRequisicoesTest, EveryOperationSendsItsMethodPathAndBody) {
    for (const Caso& caso : casos()) {
        SCOPED_TRACE(caso.nome);
        auto roteiro = std::make_shared<TransporteRoteiro>();
        for (int i = 0; i < 3; ++i)
            roteiro->responder(respostaPara(caso.metodo));
        ConexaoSettings conexao;
        conexao.hostPrincipal = conexao.hostConfiguracao = "servidor.teste";
        conexao.hostRelatorio = "relatorio.teste";
        AmbienteDados ambiente(std::make_shared<TDmPrincipal>(conexao, roteiro));
        updateConfig([](TConfig& t) {
            t.DataBase = "ana@loja.com.br";
            t.Token = "t";
            t.RefCliente = 7;
            t.ReferenciaLogin = 3;
            t.RefUsuario = "5";
            t.TipoCliente = "";
        });
        caso.op();
        ambiente.concluirTudo();
        auto enviadas = roteiro->enviadas();
        ASSERT_FALSE(enviadas.empty());
        const Enviada& e = enviadas.back();
        EXPECT_EQ(e.metodo, caso.metodo);
        EXPECT_EQ(e.caminho, caso.caminho);
        EXPECT_EQ(e.url.rfind("https://" + caso.servico + "/", 0), 0u) << e.url;
        if (caso.membros.empty()) {
            EXPECT_TRUE(e.corpo.empty()) << e.corpo;
            continue;
        }
        auto corpo = nlohmann::json::parse(e.corpo, nullptr, false);
        ASSERT_TRUE(corpo.is_object()) << e.corpo;
        for (const auto& m : caso.membros)
            EXPECT_TRUE(corpo.contains(m)) << m;
        if (corpo.contains("baseDadosCliente")) {
            EXPECT_EQ(corpo["baseDadosCliente"], 7);
        }
    }
}

TEST(ModulosRequisicoesTest, ReportDataModulePointsItsClientsAtTheMainAndReportServices) {
    ConexaoSettings conexao;
    conexao.hostPrincipal = "servidor.teste:8443";
    conexao.hostRelatorio = "relatorio.teste:8444";
    conexao.hostConfiguracao = conexao.hostIntegracao = "outro.teste:1";
    AmbienteDados ambiente(std::make_shared<TDmPrincipal>(conexao, std::make_shared<TransporteRoteiro>()));
    const TDmRelatorio dm;
    EXPECT_EQ(dm.RESTClientMEmpresa, "https://servidor.teste:8443/api/q7/TSM/");
    for (const std::string* c : {&dm.RESTClient, &dm.RESTClient2, &dm.RESTClient3, &dm.RESTClientFiltro,
                                 &dm.RESTClientCbx})
        EXPECT_EQ(*c, "https://relatorio.teste:8444/api/q7/TSM/");
}

} // namespace
} // namespace qv::test
