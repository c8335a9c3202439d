// Generated: one row per field, in declaration order.
// Tables: products, prices, kits, departments and the fiscal tables.
#include "data/catalog/CatalogTableGroups.h"

namespace qv::catalog_tables {

namespace {

using enum CatalogFieldType;
using enum ListPlacement;
using enum FieldDeclaration;
using enum CatalogFont;

// 17 produto
constexpr CatalogFieldRow kTabela17[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Descricao", "", String, 100, Line1},
    {"Venda", "", Currency, 0, Line1},
    {"Estoque", "", Double, 0, Line1NotInHV},
    {"CodigoBarras", "", String, 50, Line1},
    {"Unidade", "", String, 6, Line1},
    {"Custo", "", Currency, 0, Hidden},
    {"CustoUltimaCompra", "", Currency, 0, Hidden},
    {"CustoMedio", "", Currency, 0, Hidden},
    {"Status", "", String, 30, Line1},
    {"TipoProduto", "", String, 20, Hidden},
    {"Tributacao_Ref", "", Integer, 0, Hidden},
    {"Tributacao_Desc", "Tributacao", String, 100, Line1NotInHV, Virtual},
    {"Cst_Icms", "", String, 5, Hidden, Virtual},
    {"Icms", "", Currency, 0, Hidden, Virtual},
    {"Cst_Ipi", "", String, 5, Hidden, Virtual},
    {"Ipi", "", Currency, 0, Hidden, Virtual},
    {"Mva", "", Currency, 0, Hidden, Virtual},
    {"Icms_St", "", Currency, 0, Hidden, Virtual},
    {"Ncm", "", String, 20, Hidden},
    {"Cest", "", String, 7, Hidden},
    {"BC_ST_Ret", "", Currency, 0, Hidden},
    {"ICMS_ST_Ret", "", Currency, 0, Hidden},
    {"ICMS_Substituto", "", Currency, 0, Hidden},
    {"Aliq_ST_Ret", "", Currency, 0, Hidden},
    {"BC_FCP_ST_Ret", "", Currency, 0, Hidden},
    {"Aliq_FCP_ST_Ret", "", Currency, 0, Hidden},
    {"FCP_ST_Ret", "", Currency, 0, Hidden},
    {"ICMS_Efetivo", "", Currency, 0, Hidden},
    {"ultimaAlteracao", "", DateTime, 0, Hidden},
    {"sincronizado", "", String, 1, Hidden},
    {"ean", "", String, 14, Hidden},
    {"ean_Tributado", "", String, 14, Hidden},
    {"codigo_ANP", "", String, 9, Hidden},
    {"percentual_GLP_Petroleo", "", Currency, 0, Hidden},
    {"percentual_GLP_GN_Nacional", "", Currency, 0, Hidden},
    {"percentual_GLP_GN_Importado", "", Currency, 0, Hidden},
    {"valor_KG_GLP", "", Currency, 0, Hidden},
    {"Departamento", "", String, 50, Hidden},
    {"AlterouDepartamento", "", Boolean, 0, Hidden, Virtual},
    {"Obs", "", Memo, 0, Hidden},
    {"InfProduto", "", Memo, 0, Hidden},
    {"FichaTecnica", "", Memo, 0, Hidden},
    {"PrecoPromocao", "", Currency, 0, Hidden},
    {"Peso", "", Integer, 0, Hidden},
    {"Formato", "", String, 30, Hidden},
    {"Comprimento", "", Integer, 0, Hidden},
    {"Largura", "", Integer, 0, Hidden},
    {"Diametro", "", Integer, 0, Hidden},
    {"TabelaProduto_Ref", "", Integer, 0, Hidden, Virtual},
    {"ApresentaECommerce", "", Boolean, 0, Line1NotInHV},
    {"Produto_Destaque", "", Boolean, 0, Hidden},
    {"Produto_Ref_Substituto", "", Integer, 0, Hidden},
    {"Descricao_Substituto", "", String, 100, Hidden, Virtual},
    {"Quantidade_Substituto", "", Double, 0, Hidden},
    {"DiasValidade", "", Integer, 0, Hidden},
    {"RegistroMapa", "", String, 20, Hidden},
    {"Estoque_Inventario", "", Double, 0, Hidden},
    {"Estoque_Inventario_Inicial", "", Double, 0, Hidden},
    {"Estoque_Minimo", "", Double, 0, Hidden},
    {"DirImagem", "", String, 200, Hidden},
    {"Marca", "", String, 120, Hidden},
    {"Modelo", "", String, 120, Hidden},
    {"MargemPreco", "", Currency, 0, Hidden, Virtual},
    {"UltimoReajustePreco", "", DateTime, 0, Hidden},
    {"Composicao", "", String, 100, Hidden},
    {"ReferenciaLogin", "", Integer, 0, Hidden},
    {"ReferenciaLocal", "", Integer, 0, Hidden},
    {"TipoItemSped", "", String, 50, Hidden},
    {"PrecoSugerido", "", Currency, 0, Hidden},
    {"InicioVigenciaPrecoSugerido", "", DateTime, 0, Hidden, Plain, {}, "now"},
    {"FimVigenciaPrecoSugerido", "", DateTime, 0, Hidden, Plain, {}, "now"},
    {"EspecificacaoGeral", "", String, 50, Hidden},
};

// 45 ImagensProduto
constexpr CatalogFieldRow kTabela45[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Imagem", "", Blob, 0, Line1},
    {"RefProduto", "", Integer, 0, Line1},
};

// 61 Produto_Serie
constexpr CatalogFieldRow kTabela61[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Produto_Ref", "", Integer, 0, Hidden},
    {"Serie", "", String, 20, Line1},
    {"Estoque", "", Double, 0, Line1},
    {"DataFabricacao", "", DateTime, 0, Line1},
    {"DataValidade", "", DateTime, 0, Line1},
    {"ultimaAlteracao", "", DateTime, 0, Hidden},
};

// 105 produtoComplemento
constexpr CatalogFieldRow kTabela105[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Produto_Ref", "", Integer, 0, Hidden},
    {"Produto_Complemento", "", Integer, 0, Hidden},
    {"Descricao", "Descrição", String, 100, Line1, Virtual},
    {"Venda", "", Currency, 0, Hidden, Virtual},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 59 KitProduto
constexpr CatalogFieldRow kTabela59[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Status", "", String, 30, Hidden},
    {"Descricao", "", String, 50, Line1},
    {"ValorTotal", "", Currency, 0, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 60 KitProduto_Item
constexpr CatalogFieldRow kTabela60[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Status", "", String, 30, Hidden},
    {"KitProduto_Ref", "", Integer, 0, Hidden},
    {"Produto_Ref", "", Integer, 0, Hidden},
    {"Descricao", "", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1},
    {"VendaUnitario", "", Currency, 0, Line1, Virtual},
    {"VendaTotal", "", Currency, 0, Line1, Virtual},
    {"CustoUnitario", "", Currency, 0, Line1, Virtual},
    {"CustoTotal", "", Currency, 0, Line1, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 65 TabelaProduto
constexpr CatalogFieldRow kTabela65[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Status", "", String, 30, Hidden},
    {"Descricao", "", String, 30, Line1},
    {"TipoTabelaProduto", "", String, 30, Line1},
    {"Multiplicador", "", Double, 0, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 66 TabelaProduto_Item
constexpr CatalogFieldRow kTabela66[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"TabelaProduto_Ref", "", Integer, 0, Hidden},
    {"Produto_Ref", "", Integer, 0, Line1},
    {"Descricao", "", String, 100, Line1, Virtual},
    {"Venda", "", Currency, 0, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 44 Departamento
constexpr CatalogFieldRow kTabela44[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "Descrição", String, 60, Line1},
    {"DepartamentoPai", "Departamento Pai", String, 60, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 46 Carrinho
constexpr CatalogFieldRow kTabela46[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"CPF_CNPJ", "", String, 20, Hidden},
    {"RefProduto", "Ref Produto", Integer, 0, Line1},
    {"Descricao", "Descrição", String, 100, Line1},
    {"Quantidade", "", Double, 0, Line1},
    {"PrecoPago", "Preço Pago", Currency, 0, Line1},
    {"DirImagem", "", String, 200, Hidden},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 86 ListaCompra
constexpr CatalogFieldRow kTabela86[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Status", "Comprar", String, 30, Line1},
    {"Produto_Ref", "Produto", Integer, 0, Line1},
    {"Descricao", "Descrição", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1},
    {"Unidade", "", String, 6, Line1, Virtual},
    {"Estoque", "", Double, 0, Line1, Virtual},
};

// 70 AtualizaPreco
constexpr CatalogFieldRow kTabela70[] = {
    {"Referencia", "", Integer, 0, Hidden, Virtual},
    {"TabelaProduto", "Tabela Produto", String, 30, Line1, Virtual},
    {"Produto_Ref", "Produto", Integer, 0, Line1, Virtual},
    {"TabelaProdutoItem_Ref", "", Integer, 0, Hidden, Virtual},
    {"Descricao", "Descrição", String, 100, Line1, Virtual},
    {"CustoAtual", "Custo Atual", Currency, 0, Line1, Virtual},
    {"CustoNovo", "Custo Novo", Currency, 0, Line1, Virtual},
    {"PrecoAtual", "Preço Atual", Currency, 0, Line1, Virtual},
    {"AtualizacaoCusto", "Atualização Custo", Double, 0, Line1, Virtual},
    {"PrecoSugerido", "Preço Sugerido", Currency, 0, Line1, Virtual},
    {"PrecoNovo", "Preço Novo", Currency, 0, Line1, Virtual},
};

// 74 Etiqueta
constexpr CatalogFieldRow kTabela74[] = {
    {"Referencia", "", Integer, 0, Hidden, Virtual},
    {"Produto_Ref", "Produto", Integer, 0, Line1, Virtual},
    {"Descricao", "Descrição", String, 100, Line1, Virtual},
    {"Unidade", "", String, 6, Hidden, Virtual},
    {"Custo", "", Currency, 0, Hidden, Virtual},
    {"Venda", "", Currency, 0, Hidden, Virtual},
    {"Estoque", "", Double, 0, Hidden, Virtual},
    {"CodigoBarras", "", String, 50, Hidden, Virtual},
    {"ean", "", String, 14, Hidden, Virtual},
    {"ean_Tributado", "", String, 14, Hidden, Virtual},
    {"Obs", "", Memo, 0, Hidden, Virtual},
    {"InfProduto", "", Memo, 0, Hidden, Virtual},
    {"FichaTecnica", "", Memo, 0, Hidden, Virtual},
    {"PrecoPromocao", "", Currency, 0, Hidden, Virtual},
    {"Peso", "", Integer, 0, Hidden, Virtual},
    {"Formato", "", String, 30, Hidden, Virtual},
    {"Comprimento", "", Integer, 0, Hidden, Virtual},
    {"Largura", "", Integer, 0, Hidden, Virtual},
    {"Diametro", "", Integer, 0, Hidden, Virtual},
    {"DiasValidade", "", Integer, 0, Hidden, Virtual},
};

// 3 cfop
constexpr CatalogFieldRow kTabela3[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Codigo", "", String, 7, Line1},
    {"Descricao", "", String, 200, Line1},
    {"SerieModelo_Ref", "Serie Modelo Ref", Integer, 0, Line1},
    {"Prioridade", "", String, 3, Line1},
    {"SerieModelo_Desc", "Serie Modelo Desc", String, 100, Hidden, Virtual},
    {"Serie", "", String, 7, Hidden, Virtual},
    {"Modelo", "", String, 2, Hidden, Virtual},
    {"Emitente", "", String, 20, Hidden},
    {"Status", "", String, 30, Hidden},
    {"Numeracao_Nf", "", Integer, 0, Hidden, Virtual},
    {"cfop_Desc", "", String, 100, Hidden, Virtual},
    {"Tributacao_Ref", "", Integer, 0, Line1},
    {"Tributacao_Desc", "Tributação Desc", String, 100, Hidden, Virtual},
    {"AliquotaAproveitamento", "Aliquota Aproveitamento", Currency, 0, Hidden},
    {"DataCadastro", "Data Cadastro", DateTime, 5, Hidden, Virtual, {}, "now"},
    {"Permitir_Alt", "", String, 10, Hidden, Virtual},
    {"Subs_Tributaria", "", String, 10, Hidden, Virtual},
    {"Obs", "", Memo, 0, Hidden},
    {"TipoNotaFiscal", "", String, 100, Hidden, Virtual},
    {"TipoMercadoria", "", String, 100, Hidden, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"BaseCreditoPisCofins", "", String, 3, Hidden},
    {"PlanoContasContabil_Ref", "", Integer, 0, Line1},
    {"PlanoContasContabil_Desc", "", String, 60, Hidden, Virtual},
    {"Exibir_Total_Impostos", "", String, 3, Line1},
    {"Forcar_Valor", "", String, 30, Hidden},
};

// 4 cfop_seriemodelo
constexpr CatalogFieldRow kTabela4[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "", String, 100, Line1},
    {"Serie", "", String, 3, Line1},
    {"SubSerie", "", String, 3, Line1},
    {"Modelo", "", String, 2, Line1},
    {"Numeracao_Nf", "Numeracao NF", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 5, Hidden, Virtual, {}, "now"},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 41 Operacao
constexpr CatalogFieldRow kTabela41[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Codigo", "", String, 7, Hidden},
    {"Descricao", "", String, 200, Line1},
    {"Emitente", "", String, 200, Line1},
    {"Modelo", "", String, 50, Line1},
    {"Subs_Tributaria", "", String, 10, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Exibir_Total_Impostos", "", String, 3, Hidden},
};

// 26 tributacao
constexpr CatalogFieldRow kTabela26[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "", String, 100, Line1},
    {"Cst_Icms", "", String, 5, Hidden, Virtual},
    {"Icms", "", Currency, 0, Hidden, Virtual},
    {"Cst_Ipi", "", String, 5, Hidden},
    {"Ipi", "", Currency, 0, Hidden},
    {"Ex_TIpi", "", String, 3, Hidden},
    {"Mva", "", Currency, 0, Hidden, Virtual},
    {"Icms_St", "", Currency, 0, Hidden, Virtual},
    {"Cst_Pis_Ent", "", String, 2, Hidden},
    {"Pis_Ent", "", Currency, 0, Hidden},
    {"Cst_Pis_Sai", "", String, 2, Hidden},
    {"Pis_Sai", "", Currency, 0, Hidden},
    {"Cst_Cofins_Ent", "", String, 2, Hidden},
    {"Cofins_Ent", "", Currency, 0, Hidden},
    {"Cst_Cofins_Sai", "", String, 2, Hidden},
    {"Cofins_Sai", "", Currency, 0, Hidden},
    {"NaturezaReceita_Pis_Cofins", "Natureza_Receita_Pis_Cofins", String, 3, Hidden, Plain, "Natureza_Receita_Pis_Cofins"},
    {"Codigo_Receita_Pis", "", String, 20, Hidden},
    {"Codigo_Receita_Cofins", "", String, 20, Hidden},
    {"Fcp", "", Currency, 0, Hidden, Virtual},
    {"Fcp_St", "", Currency, 0, Hidden, Virtual},
    {"AliquotaAproveitamento", "", Currency, 0, Hidden, Virtual},
    {"cst_ICMS_Nao_Contribuinte", "", String, 5, Hidden, Virtual},
    {"icms_Nao_Contribuinte", "", Currency, 0, Hidden, Virtual},
    {"Estado", "", String, 2, Hidden, Virtual},
    {"Aliquota_Icms_Interna", "", Currency, 0, Hidden, Virtual},
    {"Aliquota_Fcp_Interna", "", Currency, 0, Hidden, Virtual},
    {"ReducaoBase", "", Currency, 0, Hidden, Virtual},
    {"base_ST_Pauta", "", Currency, 0, Hidden, Virtual},
    {"valor_ST_Pauta", "", Currency, 0, Hidden, Virtual},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"CBenef", "", String, 30, Hidden, Virtual},
    {"CBenef_Nao_Contribuinte", "", String, 30, Hidden, Virtual},
    {"Diferimento", "", Currency, 0, Hidden, Virtual},
};

// 73 tributacao_Item
constexpr CatalogFieldRow kTabela73[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Tributacao_Ref", "", Integer, 0, Hidden},
    {"Estado", "", String, 2, Line1},
    {"Cst_Icms", "", String, 5, Hidden},
    {"Icms", "", Currency, 0, Hidden},
    {"Aliquota_Icms_Interna", "", Currency, 0, Hidden},
    {"Mva", "", Currency, 0, Hidden},
    {"Icms_St", "", Currency, 0, Hidden},
    {"Fcp", "", Currency, 0, Hidden},
    {"Fcp_St", "", Currency, 0, Hidden},
    {"AliquotaAproveitamento", "", Currency, 0, Hidden},
    {"cst_ICMS_Nao_Contribuinte", "", String, 5, Hidden},
    {"icms_Nao_Contribuinte", "", Currency, 0, Hidden},
    {"base_ST_Pauta", "", Currency, 0, Hidden},
    {"valor_ST_Pauta", "", Currency, 0, Hidden},
    {"ReducaoBase", "", Currency, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Aliquota_Fcp_Interna", "", Currency, 0, Hidden},
    {"CBenef", "", String, 30, Hidden},
    {"CBenef_Nao_Contribuinte", "", String, 30, Hidden},
    {"Diferimento", "", Currency, 0, Hidden},
};

// 38 Ncm
constexpr CatalogFieldRow kTabela38[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Codigo", "", String, 8, Line1},
    {"Descricao", "", Memo, 250, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 39 Cest
constexpr CatalogFieldRow kTabela39[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Codigo", "", String, 10, Line1},
    {"Descricao", "", String, 250, Line1},
    {"Ncm", "", String, 60, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 42 NaturezaReceita
constexpr CatalogFieldRow kTabela42[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Codigo", "", String, 7, Line1},
    {"Descricao", "", String, 250, Line1},
    {"Cst", "", String, 20, Line1},
    {"Tabela", "", String, 150, Hidden},
    {"Obs", "", String, 200, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 75 CstVerificacao
constexpr CatalogFieldRow kTabela75[] = {
    {"Referencia", "", Integer, 0, Hidden, Virtual},
    {"Cst", "", String, 5, Line1, Virtual},
    {"Campo", "", String, 20, Line1, Virtual},
    {"isAliquota", "", String, 3, Hidden, Virtual},
    {"isSubstituicao", "", String, 3, Hidden, Virtual},
    {"isReducao", "", String, 3, Hidden, Virtual},
    {"DataInicial", "", DateTime, 0, Hidden, Virtual},
    {"DataLimite", "", DateTime, 0, Hidden, Virtual},
};

// Each row ties a table number and name to its field array, and the rows follow the order of the
// arrays above. Numbers are neither sorted nor contiguous (17, 45, 61, 105, 59), so find a table
// by comparing its number, not by indexing. Nothing checks the pairing: DefTabela takes arrays of
// different lengths, so 59 written beside kTabela60 would compile and give KitProduto the eleven
// rows of KitProduto_Item instead of its own five. The leading flag cannot be worked out from the
// fields: 70 has only Virtual rows and 65 has none, yet both are false.
constexpr DefTabela kTabelasProducts[] = {
    {true, 17, "produto", kTabela17},
    {true, 45, "ImagensProduto", kTabela45},
    {true, 61, "Produto_Serie", kTabela61},
    {true, 105, "produtoComplemento", kTabela105},
    {true, 59, "KitProduto", kTabela59},
    {true, 60, "KitProduto_Item", kTabela60},
    {false, 65, "TabelaProduto", kTabela65},
    {true, 66, "TabelaProduto_Item", kTabela66},
    {true, 44, "Departamento", kTabela44},
    {true, 46, "Carrinho", kTabela46},
    {true, 86, "ListaCompra", kTabela86},
    {false, 70, "AtualizaPreco", kTabela70},
    {false, 74, "Etiqueta", kTabela74},
    {true, 3, "cfop", kTabela3},
    {true, 4, "cfop_seriemodelo", kTabela4},
    {false, 41, "Operacao", kTabela41},
    {true, 26, "tributacao", kTabela26},
    {true, 73, "tributacao_Item", kTabela73},
    {false, 38, "Ncm", kTabela38},
    {false, 39, "Cest", kTabela39},
    {false, 42, "NaturezaReceita", kTabela42},
    {false, 75, "CstVerificacao", kTabela75},
};

} // namespace

// This is the way out of the unnamed namespace: the arrays above have internal linkage, so a new
// kTabela array stays unreachable from other source files until it has a row in kTabelasProducts.
// The view is read-only and keeps the row order. Numbers here do not overlap those returned by
// system(), and a new table should keep it so if both lists are to be searched by number. The 18
// Virtual fields of 26 tributacao reappear under the same names, types and sizes as non-Virtual
// fields of 73 tributacao_Item, so change a name or size in both.
std::span<const DefTabela> products() {
    // The array converts to a span that takes its length from the array type, now 22 rows, so
    // adding or removing a row needs no count changed here. No rows are copied. The array has
    // static storage, so callers may keep the span for the life of the program, and because it is
    // constexpr it is already filled when other static objects are being initialised.
    return kTabelasProducts;
}

} // namespace qv::catalog_tables
