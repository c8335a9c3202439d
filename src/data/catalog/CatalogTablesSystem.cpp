// Generated: one row per field, in declaration order.
// Tables: settings, log, tokens, summaries, integrations and system tables.
#include "data/catalog/CatalogTableGroups.h"

namespace qv::catalog_tables {

namespace {

using enum CatalogFieldType;
using enum ListPlacement;
using enum FieldDeclaration;
using enum CatalogFont;

// 93 Integracao
constexpr CatalogFieldRow kTabela93[] = {
    {"CheckItem", "Incluir", CheckItem, 4, Hidden, Virtual},
    {"Referencia", "", Integer, 0, Hidden},
    {"Nome", "", String, 20, Line1},
    {"Tipo", "", String, 20, Line1},
    {"token", "", String, 2048, Line1},
    {"validadeToken", "", DateTime, 0, Line1},
    {"Status", "", String, 30, Line1},
    {"DataUltimoAcesso", "", DateTime, 0, Line1},
    {"Pagina", "", Integer, 0, Line1},
};

// 94 IntegracaoDados
constexpr CatalogFieldRow kTabela94[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Integracao_Ref", "", Integer, 0, Hidden},
    {"Variavel", "", String, 50, Line1},
    {"Valor", "", String, 100, Line1},
    {"Funcao", "", String, 10, Line1},
    {"Status", "", String, 30, Hidden},
};

// 95 IntegracaoLog
constexpr CatalogFieldRow kTabela95[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"DataHora", "", DateTime, 0, Line1},
    {"Mensagem", "", String, 100, Line1},
    {"Integracao_Ref", "", Integer, 0, Hidden},
    {"Comando", "", String, 30, Line1},
    {"Tipo", "", String, 100, Line1},
    {"Codigo", "", String, 30, Line1},
};

// 96 IntegracaoOpcao
constexpr CatalogFieldRow kTabela96[] = {
    {"Referencia", "", Integer, 0, Hidden, Virtual},
    {"Integracao_Ref", "", Integer, 0, Hidden, Virtual},
    {"NomeIntegracao", "", String, 20, Hidden, Virtual},
    {"Variavel", "", String, 50, Line1, Virtual},
    {"Valor", "", String, 100, Hidden, Virtual},
    {"Funcao", "", String, 50, Hidden, Virtual},
    {"Status", "", String, 30, Hidden, Virtual},
    {"TipoEntregaPedido", "", String, 30, Hidden, Virtual},
};

// 97 SincronizacaoIntegracao
constexpr CatalogFieldRow kTabela97[] = {
    {"CheckItem", "Incluir", CheckItem, 4, Line1, Virtual},
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Descricao", "Descrição", String, 100, Line1, Virtual},
    {"Venda", "", Currency, 0, Line1, Virtual},
    {"ProdutoRefIntegracao", "", Integer, 0, Line1, Virtual},
    {"Status", "", String, 30, Line1, Virtual},
    {"Departamento", "", String, 30, Line1, Virtual},
};

// 98 IntegracaoLogin
constexpr CatalogFieldRow kTabela98[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Integracao_Ref", "", Integer, 0, Line1, Virtual},
    {"NomeIntegracao", "", String, 20, Line1, Virtual},
    {"nomeLoja", "", String, 100, Line1, Virtual},
    {"razaosocialLoja", "", String, 100, Line1, Virtual},
    {"Rotinas", "", String, 200, Line1, Virtual},
};

// 99 IntegracaoStatus
constexpr CatalogFieldRow kTabela99[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Integracao_Ref", "", Integer, 0, Line1, Virtual},
    {"NomeIntegracao", "", String, 20, Line1, Virtual},
    {"TipoStatus", "", String, 10, Line1, Virtual},
    {"Operacao", "", String, 50, Line1, Virtual},
    {"Status", "", String, 50, Line1, Virtual},
    {"Codigos", "", String, 200, Line1, Virtual},
    {"MensagemTitulo", "", String, 200, Line1, Virtual},
    {"MensagemSubTitulo", "", String, 200, Line1, Virtual},
    {"MensagemDescricao", "", String, 200, Line1, Virtual},
};

// 100 IntegracaoInterrupcao
constexpr CatalogFieldRow kTabela100[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Integracao_Ref", "", Integer, 0, Line1, Virtual},
    {"NomeIntegracao", "", String, 20, Line1, Virtual},
    {"idInterrupcao", "", String, 50, Line1, Virtual},
    {"DescricaoInterrupcao", "", String, 200, Line1, Virtual},
    {"End", "", DateTime, 0, Line1, Virtual},
    {"Start", "", DateTime, 0, Line1, Virtual},
};

// 101 IntegracaoMsgRecebida
constexpr CatalogFieldRow kTabela101[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Integracao_Ref", "", Integer, 0, Line1},
    {"MsgRecebida", "", String, 100, Line1},
};

// 90 ProdutoRefIntegracao
constexpr CatalogFieldRow kTabela90[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Produto_ref", "", Integer, 0, Line1},
    {"Integracao_Ref", "", Integer, 0, Line1},
    {"RefIntegracao", "", String, 100, Hidden},
    {"RefIntegracao_1", "", String, 100, Hidden},
    {"RefIntegracao_2", "", String, 100, Hidden},
    {"AtualizarIntegracao", "", String, 1, Hidden},
    {"AlterouDepartamento", "", String, 1, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
};

// 91 DepartamentoRefIntegracao
constexpr CatalogFieldRow kTabela91[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Departamento_ref", "", Integer, 0, Line1},
    {"Integracao_Ref", "", Integer, 0, Line1},
    {"RefIntegracao", "", String, 100, Hidden},
    {"AtualizarIntegracao", "", String, 1, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
};

// 92 EmpresaRefIntegracao
constexpr CatalogFieldRow kTabela92[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Empresa_ref", "", Integer, 0, Line1},
    {"Integracao_Ref", "", Integer, 0, Line1},
    {"RefIntegracao", "", String, 100, Hidden},
    {"AtualizarIntegracao", "", String, 1, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
};

// 106 produtoComplementoRefIntegracao
constexpr CatalogFieldRow kTabela106[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Produto_ref", "", Integer, 0, Line1},
    {"Produto_Complemento_ref", "", Integer, 0, Line1},
    {"Integracao_Ref", "", Integer, 0, Line1},
    {"RefIntegracao", "", String, 100, Hidden},
    {"RefIntegracao_1", "", String, 100, Hidden},
    {"AtualizarIntegracao", "", String, 1, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
};

// 49 Grafico
constexpr CatalogFieldRow kTabela49[] = {
    {"Referencia", "", Integer, 0, Hidden, Virtual},
    {"VLabel", "", String, 60, Hidden, Virtual},
    {"Value", "", Currency, 0, Hidden, Virtual},
    {"RGB", "", String, 60, Hidden, Virtual},
};

// 50 TotGeral
constexpr CatalogFieldRow kTabela50[] = {
    {"Referencia", "", Integer, 0, Hidden, Virtual},
    {"Saldo", "", Currency, 0, Hidden, Virtual},
    {"Receita_Vencido", "", Currency, 0, Hidden, Virtual},
    {"Despesa_Vencido", "", Currency, 0, Hidden, Virtual},
    {"Receita_Vencer", "", Currency, 0, Hidden, Virtual},
    {"Despesa_Vencer", "", Currency, 0, Hidden, Virtual},
    {"TotalVenda", "", Integer, 0, Hidden, Virtual},
    {"TotalCompra", "", Integer, 0, Hidden, Virtual},
    {"TotalEmpresa", "", Integer, 0, Hidden, Virtual},
    {"TotalProduto", "", Integer, 0, Hidden, Virtual},
    {"TicketMedioVenda", "", Currency, 0, Hidden, Virtual},
};

// 51 EmpresaReceber
constexpr CatalogFieldRow kTabela51[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Data", "", DateTime, 0, Line1, Virtual},
    {"Documento", "", String, 20, Line1, Virtual},
    {"NumeroParcela", "", Integer, 0, Line1, Virtual},
    {"Vencimento", "", DateTime, 0, Line1, Virtual},
    {"Valor", "", Currency, 0, Line1, Virtual},
    {"Executado", "", String, 10, Line1, Virtual},
    {"TipoDocumento_Desc", "", String, 20, Line1, Virtual},
    {"Descricao", "", String, 50, Line1, Virtual},
};

// 52 EmpresaPagar
constexpr CatalogFieldRow kTabela52[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Data", "", DateTime, 0, Line1, Virtual},
    {"Documento", "", String, 20, Line1, Virtual},
    {"NumeroParcela", "", Integer, 0, Line1, Virtual},
    {"Vencimento", "", DateTime, 0, Line1, Virtual},
    {"Valor", "", Currency, 0, Line1, Virtual},
    {"Executado", "", String, 10, Line1, Virtual},
    {"TipoDocumento_Desc", "", String, 20, Line1, Virtual},
    {"Descricao", "", String, 50, Line1, Virtual},
};

// 53 ProdutoVendas
constexpr CatalogFieldRow kTabela53[] = {
    {"Referencia", "Ref. Registro", Integer, 0, Line1, Virtual},
    {"Data", "", DateTime, 0, Line1, Virtual},
    {"Empresa_Ref", "", Integer, 0, Hidden, Virtual},
    {"RazaoSocial", "Cliente", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1, Virtual},
    {"ValorUnitario", "", Currency, 0, Line1, Virtual}, // money: two decimals in the lists
    {"ValorTotal", "", Currency, 0, Line1, Virtual},
    {"Numero", "Numero NF", Integer, 0, Line1, Virtual},
};

// 54 ProdutoCompras
constexpr CatalogFieldRow kTabela54[] = {
    {"Referencia", "Ref. Registro", Integer, 0, Line1, Virtual},
    {"Data", "", DateTime, 0, Line1, Virtual},
    {"Empresa_Ref", "", Integer, 0, Hidden, Virtual},
    {"RazaoSocial", "Fornecedor", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1, Virtual},
    {"ValorUnitario", "", Currency, 0, Line1, Virtual}, // money: two decimals in the lists
    {"ValorTotal", "", Currency, 0, Line1, Virtual},
    {"Numero", "Numero NF", Integer, 0, Line1, Virtual},
};

// 85 DashBoard
constexpr CatalogFieldRow kTabela85[] = {
    {"Referencia", "", Integer, 0, HiddenLine2},
    {"Descricao", "Descrição", String, 100, Line2},
    {"Valor", "", Currency, 0, Line2},
    {"Tipo", "", String, 1, Hidden},
};

// 89 ProdutoResumo
constexpr CatalogFieldRow kTabela89[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Descricao", "", String, 100, Line1, Virtual},
    {"Unidade", "", String, 6, Line1, Virtual},
    {"Venda", "", Currency, 0, Line1, Virtual},
    {"PrecoPromocao", "", Currency, 0, Line1, Virtual},
    {"Estoque", "", Double, 0, Line1, Virtual},
    {"Status", "", String, 30, Hidden, Virtual},
    {"TipoProduto", "", String, 20, Hidden, Virtual},
    {"Departamento", "", String, 50, Hidden, Virtual},
    {"CodigoBarras", "", String, 50, Line1, Virtual},
    {"Imagem", "", Blob, 0, Line1, Virtual},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Virtual, {}, "now"},
};

// 111 EmpresaResumo
constexpr CatalogFieldRow kTabela111[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"RazaoSocial", "Razao Social", String, 100, Line1, Virtual},
    {"NomeFantasia", "Nome Fantasia", String, 100, Line1, Virtual},
    {"Cnpj", "", String, 18, Line1, Virtual},
    {"Cpf", "", String, 14, Line1, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden, Virtual},
};

// 112 EmpresaItensVendidos
constexpr CatalogFieldRow kTabela112[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Produto_Ref", "", Integer, 0, Line1, Virtual},
    {"Descricao", "", String, 100, Line1, Virtual},
    {"Unidade", "", String, 10, Line1, Virtual},
    {"Quantidade", "", Double, 0, Hidden, Virtual},
    {"ValorUnitario", "", Double, 0, Hidden, Virtual},
    {"Data", "", DateTime, 0, Hidden, Virtual},
};

// 84 empresaConsultaCnpj
constexpr CatalogFieldRow kTabela84[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"cnpj", "", String, 30, Hidden, Virtual},
    {"identificador_matriz_filial", "", String, 100, Hidden, Virtual},
    {"descricao_matriz_filial", "", String, 100, Hidden, Virtual},
    {"razao_social", "", String, 100, Hidden, Virtual},
    {"nome_fantasia", "", String, 100, Hidden, Virtual},
    {"situacao_cadastral", "", Integer, 0, Line1, Virtual},
    {"descricao_situacao_cadastral", "", String, 100, Hidden, Virtual},
    {"data_situacao_cadastral", "", String, 100, Hidden, Virtual},
    {"motivo_situacao_cadastral", "", String, 100, Hidden, Virtual},
    {"nome_cidade_exterior", "", String, 100, Hidden, Virtual},
    {"codigo_natureza_juridica", "", Integer, 0, Line1, Virtual},
    {"data_inicio_atividade", "", String, 100, Hidden, Virtual},
    {"cnae_fiscal", "", Integer, 0, Line1, Virtual},
    {"cnae_fiscal_descricao", "", String, 100, Hidden, Virtual},
    {"descricao_tipo_logradouro", "", String, 100, Hidden, Virtual},
    {"logradouro", "", String, 100, Hidden, Virtual},
    {"numero", "", String, 100, Hidden, Virtual},
    {"complemento", "", String, 100, Hidden, Virtual},
    {"bairro", "", String, 100, Hidden, Virtual},
    {"cep", "", Integer, 0, Hidden, Virtual},
    {"uf", "", String, 100, Hidden, Virtual},
    {"codigo_municipio", "", Integer, 0, Hidden, Virtual},
    {"municipio", "", String, 100, Hidden, Virtual},
    {"ddd_telefone_1", "", String, 100, Hidden, Virtual},
    {"ddd_telefone_2", "", String, 100, Hidden, Virtual},
    {"ddd_fax", "", String, 100, Hidden, Virtual},
    {"qualificacao_do_responsavel", "", Integer, 0, Hidden, Virtual},
    {"capital_social", "", Integer, 0, Hidden, Virtual},
    {"porte", "", Integer, 0, Hidden, Virtual},
    {"descricao_porte", "", String, 100, Hidden, Virtual},
    {"opcao_pelo_simples", "", Boolean, 100, Hidden, Virtual},
    {"data_opcao_pelo_simples", "", String, 100, Hidden, Virtual},
    {"data_exclusao_do_simples", "", String, 100, Hidden, Virtual},
    {"opcao_pelo_mei", "", Boolean, 100, Hidden, Virtual},
    {"situacao_especial", "", String, 100, Hidden, Virtual},
    {"data_situacao_especial", "", String, 100, Hidden, Virtual},
};

// 5 config
constexpr CatalogFieldRow kTabela5[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "", String, 50, Hidden},
    {"Conteudo", "", String, 100, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 29 Log
constexpr CatalogFieldRow kTabela29[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Tabela", "", String, 50, Hidden},
    {"Acao", "", String, 50, Hidden},
    {"ValorRef", "", Integer, 0, Line1},
    {"Usuario_Ref", "", Integer, 0, Line1},
    {"DataHora", "", DateTime, 0, Hidden},
};

// 30 controletabelas
constexpr CatalogFieldRow kTabela30[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Tabela", "", String, 50, Hidden},
    {"Bloqueada", "", String, 1, Hidden},
    {"Registro_Ref", "", Integer, 0, Hidden},
    {"Usuario_Ref", "", Integer, 0, Hidden},
    {"DataHora", "", DateTime, 0, Hidden},
    {"Usuario", "", String, 50, Hidden, Virtual},
    {"ReferenciaLogin", "", Integer, 0, Hidden},
};

// 47 Token
constexpr CatalogFieldRow kTabela47[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Token", "", String, 200, Line1},
    {"PrimeiroAcesso", "", String, 1, Line1},
    {"CnpjCpf", "", String, 50, Line1},
    {"Empresa", "", String, 20, Line1},
    {"Nome", "", String, 100, Line1},
    {"Produto", "", String, 100, Line1},
    {"RefCliente", "", Integer, 0, Line1},
    {"Usuario", "", String, 100, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Telefone", "", String, 20, Line1},
    {"Cep", "", String, 10, Line1},
    {"Logradouro", "", String, 100, Line1},
    {"Numero", "", String, 10, Line1},
    {"Bairro", "", String, 50, Line1},
    {"Cidade", "", String, 50, Line1},
    {"Uf", "", String, 2, Line1},
    {"AmbienteTeste", "", Boolean, 2, Line1},
    {"ReferenciaLogin", "", Integer, 0, Line1},
    {"TokenEquipamento", "", String, 100, Line1},
    {"TokenEquipamentoRef", "", Integer, 0, Line1},
};

// 81 Relatorio
constexpr CatalogFieldRow kTabela81[] = {
    {"CheckItem", "Favorito", CheckItem, 4, Line1, Virtual},
    {"Referencia", "", Integer, 0, Hidden},
    {"DataCadastro", "Data Cadastro", DateTime, 5, Hidden, Plain, {}, "now"},
    {"Status", "", String, 30, Hidden},
    {"SubSessao", "Tabela", String, 20, Line1, Plain, {}, {}, Red},
    {"Descricao", "Descrição", String, 100, Line1, Plain, {}, {}, GreenBold18},
    {"ArqRelatorio", "", String, 100, Hidden},
    {"Posicao", "", String, 10, Hidden},
    {"TabelasFiltro", "", String, 100, Hidden},
    {"Sessao", "", String, 20, Hidden},
    {"VersaoIni", "", Integer, 0, Hidden},
    {"VersaoFin", "", Integer, 0, Hidden},
    {"Personalizado", "", Boolean, 0, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 82 Processo
constexpr CatalogFieldRow kTabela82[] = {
    {"Referencia", "", Integer, 0, HiddenLine2},
    {"Descricao", "Descrição", String, 100, Line2},
    {"Conteudo", "Conteúdo", String, 100, Line2},
    {"Percentual", "", Integer, 0, Line2},
};

// 103 MaterialSuporte
constexpr CatalogFieldRow kTabela103[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Grupo", "", String, 20, Line1, Virtual},
    {"Titulo", "", String, 50, Line1, Virtual},
    {"Descricao", "", String, 200, Line1, Virtual},
    {"Link", "", String, 200, Line1, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden, Virtual},
};

// 118 DuplicacaoBase
constexpr CatalogFieldRow kTabela118[] = {
    {"referencia", "Referencia", Integer, 0, Line2},
    {"tabela", "Tabela", String, 50, Line2},
    {"basedados", "Base Dados", Integer, 0, Line2},
    {"autorizado", "Autorizado", String, 3, Line2},
    {"usuarioautorizacao", "Usuario Autorizacao", String, 100, Line2},
};

// 119 CadastroUnico
constexpr CatalogFieldRow kTabela119[] = {
    {"referencia", "Referencia", Integer, 0, Line2},
    {"email", "E-mail", String, 100, Line2},
    {"cpf_cnpj", "CPF/CNPJ", String, 14, Line2},
    {"nome", "Nome", String, 100, Line2},
    {"telefone", "Telefone", String, 30, Line2},
    {"cep", "Cep", String, 15, Line2},
    {"razao_social", "Razão Social", String, 50, Line2},
    {"logradouro", "Logradouro", String, 100, Line2},
    {"complemento", "Complemento", String, 30, Line2},
    {"numero", "Numero", String, 10, Line2},
    {"uf", "Uf", String, 2, Line2},
    {"bairro", "Bairro", String, 30, Line2},
    {"cidade", "Cidade", String, 30, Line2},
};

// As with the products list, the number must match the suffix of the array beside it, and the
// order is that of the arrays, not of the numbers: 93 to 101 come first, then 90 to 92, then 106.
// The tables whose rows are all Virtual, such as 49 or 84, carry false, but false does not imply
// Virtual: 47, 85 and 119 are false with no Virtual row. One Virtual row does not rule out true
// either, as 93 shows with its CheckItem. Names mix cases (config, Log, ProdutoRefIntegracao,
// produtoComplementoRefIntegracao), so a case-sensitive search needs the exact spelling.
constexpr DefTabela kTabelasSystem[] = {
    {true, 93, "Integracao", kTabela93},
    {true, 94, "IntegracaoDados", kTabela94},
    {true, 95, "IntegracaoLog", kTabela95},
    {false, 96, "IntegracaoOpcao", kTabela96},
    {false, 97, "SincronizacaoIntegracao", kTabela97},
    {false, 98, "IntegracaoLogin", kTabela98},
    {false, 99, "IntegracaoStatus", kTabela99},
    {false, 100, "IntegracaoInterrupcao", kTabela100},
    {true, 101, "IntegracaoMsgRecebida", kTabela101},
    {true, 90, "ProdutoRefIntegracao", kTabela90},
    {true, 91, "DepartamentoRefIntegracao", kTabela91},
    {true, 92, "EmpresaRefIntegracao", kTabela92},
    {true, 106, "produtoComplementoRefIntegracao", kTabela106},
    {false, 49, "Grafico", kTabela49},
    {false, 50, "TotGeral", kTabela50},
    {false, 51, "EmpresaReceber", kTabela51},
    {false, 52, "EmpresaPagar", kTabela52},
    {false, 53, "ProdutoVendas", kTabela53},
    {false, 54, "ProdutoCompras", kTabela54},
    {false, 85, "DashBoard", kTabela85},
    {false, 89, "ProdutoResumo", kTabela89},
    {false, 111, "EmpresaResumo", kTabela111},
    {false, 112, "EmpresaItensVendidos", kTabela112},
    {false, 84, "empresaConsultaCnpj", kTabela84},
    {true, 5, "config", kTabela5},
    {true, 29, "Log", kTabela29},
    {true, 30, "controletabelas", kTabela30},
    {false, 47, "Token", kTabela47},
    {true, 81, "Relatorio", kTabela81},
    {true, 82, "Processo", kTabela82},
    {false, 103, "MaterialSuporte", kTabela103},
    {true, 118, "DuplicacaoBase", kTabela118},
    {false, 119, "CadastroUnico", kTabela119},
};

} // namespace

// Gives other source files their access to the arrays above, which they cannot name themselves.
// Some tables repeat a layout without sharing it, so an edit to one does not reach its twin: 51
// EmpresaReceber and 52 EmpresaPagar have identical rows, while 53 ProdutoVendas and 54
// ProdutoCompras differ only in the second string of RazaoSocial, Cliente against Fornecedor.
// Likewise 91 and 92 differ only in the name of their second field. Change such pairs together
// when the layouts are meant to stay alike.
std::span<const DefTabela> system() {
    // The span refers to the constant array itself, so the call allocates nothing and repeated
    // calls give the same rows in the same order. Its length comes from the array, now 33, and is
    // never zero while the list has a row. The elements are const, so a caller that wants to alter
    // a definition at run time has to work on its own copy.
    return kTabelasSystem;
}

} // namespace qv::catalog_tables
