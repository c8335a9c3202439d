// Generated: one row per field, in declaration order.
// Tables: bank slips, cash closing, dismemberment, recipes, sales registers and cheques.
#include "data/catalog/CatalogTableGroups.h"

namespace qv::catalog_tables {

namespace {

using enum CatalogFieldType;
using enum ListPlacement;
using enum FieldDeclaration;
using enum CatalogFont;

// 2 boleto
constexpr CatalogFieldRow kTabela2[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Registro_Ref", "Registro Ref", Integer, 0, Hidden},
    {"Banco_Ref", "Banco Ref", Integer, 0, Hidden},
    {"NossoNumero", "Nosso Numero", String, 20, Hidden},
    {"DigitoNossoNumero", "Digito Nosso Numero", String, 1, Hidden},
    {"DiasProtesto", "Dias Protesto", Integer, 0, Hidden},
    {"DataImpressao", "Data Impressao", DateTime, 0, Hidden},
    {"DataProtesto", "Data Protesto", DateTime, 0, Hidden},
    {"Valor", "", Currency, 0, Hidden},
    {"Vencimento", "", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden, Virtual},
    {"StatusRemessa", "", String, 1, Hidden, Virtual},
    {"NumeroRemessa_Cobranca", "Numero Remessa Cobranca", Integer, 0, Hidden},
    {"NumeroRemessa_Cancelamento", "Numero Remessa Cancelamento", Integer, 0, Hidden},
    {"Empresa_Ref", "", Integer, 0, Hidden, Virtual},
    {"Empresa_Razao", "", String, 30, Hidden, Virtual},
    {"Banco_Desc", "", String, 30, Hidden, Virtual},
    {"DataPagamento", "Data Pagamento", DateTime, 0, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 76 BoletoRemessa
constexpr CatalogFieldRow kTabela76[] = {
    {"CheckItem", "Gerar", CheckItem, 0, Line1, Virtual},
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Registro_Ref", "Registro", Integer, 0, Line1, Virtual},
    {"Empresa", "", String, 60, Line1, Virtual},
    {"Banco", "", String, 60, Line1, Virtual},
    {"Emissao", "", DateTime, 0, Line1, Virtual},
    {"Vencimento", "", DateTime, 0, Line1, Virtual},
    {"Valor", "", Currency, 0, Line1, Virtual},
    {"NumRemessa", "", Integer, 0, Line1, Virtual},
};

// 77 BoletoRetorno
constexpr CatalogFieldRow kTabela77[] = {
    {"Referencia", "", Integer, 0, Hidden, Virtual},
    {"NossoNumero", "Nosso Número", String, 20, Line1, Virtual},
    {"Empresa", "", String, 60, Line1, Virtual},
    {"Banco", "", String, 20, Hidden, Virtual},
    {"Agencia", "", String, 10, Hidden, Virtual},
    {"Conta", "", String, 10, Line1, Virtual},
    {"Valor", "", Currency, 0, Line1, Virtual},
    {"Juros", "", Currency, 0, Line1, Virtual},
    {"DataPagamento", "Data Pagamento", DateTime, 0, Line1, Virtual},
    {"Status", "", String, 30, Hidden, Virtual},
    {"Registro_Ref", "", Integer, 0, Hidden, Virtual},
};

// 20 repositorioremessaboleto
constexpr CatalogFieldRow kTabela20[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Data", "", DateTime, 0, Hidden, Plain, {}, "now"},
    {"NumeroRemessa", "", Integer, 0, Line1},
    {"Remessa", "", Memo, 0, Line1},
};

// 32 FechamentoCaixa
constexpr CatalogFieldRow kTabela32[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Aberto", "", String, 1, Hidden},
    {"Usuario_Ref", "", Integer, 0, Hidden},
    {"DataHoraAbertura", "", DateTime, 0, Hidden},
    {"DataHoraFechamento", "", DateTime, 0, Hidden},
    {"TipoRegistro", "", String, 5, Hidden, Virtual},
    {"TotalTipo", "", Currency, 0, Hidden, Virtual},
    {"Nome", "", String, 20, Hidden, Virtual},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Suprimento", "", Currency, 0, Hidden, Virtual},
    {"Sangria", "", Currency, 0, Hidden, Virtual},
    {"NumeroCaixa", "", String, 3, Hidden},
    {"NumeroMaquina", "", String, 100, Hidden},
};

// 33 FechamentoCaixa_Itens
constexpr CatalogFieldRow kTabela33[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"FechamentoCaixa_Ref", "", Integer, 0, Hidden},
    {"Cpr_Ref", "", Integer, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 72 FechamentoCartao
constexpr CatalogFieldRow kTabela72[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Valor", "", Currency, 0, Line1},
    {"Data", "", DateTime, 0, Line1},
    {"NumeroParcela", "", Integer, 0, Line1},
    {"Documento", "", String, 20, Line1},
    {"Vencimento", "", DateTime, 0, Line1},
    {"TaxaCartao", "", Currency, 0, Line1},
    {"Marcado", "", Boolean, 0, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 113 Cheque
constexpr CatalogFieldRow kTabela113[] = {
    {"referencia", "Referencia", Integer, 0, Line2},
    {"status", "Status", String, 50, HiddenLine2, Plain, {}, "ativo"},
    {"dataCadastro", "Data Cadastro", DateTime, 0, Line2},
    {"empresa_Ref", "Empresa", Integer, 0, Line2},
    {"Empresa_Razao", "Razão Social", String, 100, Line2, Virtual},
    {"agencia", "Agencia", String, 5, Line2},
    {"conta", "Conta", String, 12, Line2},
    {"numero", "Numero", String, 12, Line2},
    {"vencimento", "Vencimento", DateTime, 0, Line2},
    {"valor", "Valor", Currency, 0, Line2},
    {"Executado", "", String, 3, Line2},
    {"observacao", "Observacao", String, 100, Line2},
};

// 56 Cpr
constexpr CatalogFieldRow kTabela56[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Registro_Ref", "", Integer, 0, Hidden},
    {"Vencimento", "", DateTime, 0, Hidden},
    {"Pagamento", "", DateTime, 0, Hidden},
    {"Juros", "", Currency, 0, Line1},
    {"Desconto", "", Currency, 0, Line1},
    {"PlanoContas_Ref", "", Integer, 0, Hidden},
    {"Banco_Ref", "", Integer, 0, Hidden},
    {"VencimentoCartao", "", DateTime, 0, Hidden},
    {"TaxaCartao", "", Currency, 0, Line1},
    {"PlanoContas_Desc", "", String, 100, Line1, Virtual},
    {"Banco_Desc", "", String, 100, Line1, Virtual},
    {"Usuario_Ref", "", Integer, 0, Hidden, Virtual},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 57 Comanda
constexpr CatalogFieldRow kTabela57[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Numero_Comanda", "Numero Comanda", Integer, 0, Line1},
    {"Produto_Ref", "Produto", Integer, 0, Line1},
    {"Descricao_Item", "Descriçao", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1},
    {"Venda", "Preço Venda", Currency, 0, Line1},
    {"Status_Item", "Status Item", Boolean, 0, Line1},
};

// 58 CadastrarComanda
constexpr CatalogFieldRow kTabela58[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Numero_Comanda", "Numero Comanda", Integer, 0, Hidden, Virtual},
    {"Produto_Ref", "Produto", Integer, 0, Line1, Virtual},
    {"Descricao_Item", "Descriçao", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1, Virtual},
    {"Venda", "Preço Venda", Currency, 0, Line1, Virtual},
    {"Status_Item", "Status Item", Boolean, 0, Hidden, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden, Virtual},
};

// 34 Desmembramento
constexpr CatalogFieldRow kTabela34[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "", String, 60, Line1},
    {"DataCadastro", "", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"Produto_Ref", "Produto", Integer, 0, Hidden},
    {"Produto_Desc", "Descrição Produto", String, 100, Line1, Virtual},
    {"Produto_Custo", "", Double, 0, Hidden, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"BC_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"ICMS_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"ICMS_Substituto", "", Currency, 0, Hidden, Virtual},
    {"Aliq_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"BC_FCP_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"Aliq_FCP_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"FCP_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"ICMS_Efetivo", "", Currency, 0, Hidden, Virtual},
};

// 35 Desmembramento_Item
constexpr CatalogFieldRow kTabela35[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Desmembramento_Ref", "", Integer, 0, Hidden},
    {"Produto_Ref", "Produto", Integer, 0, Line1},
    {"Produto_Desc", "Descrição Produto", String, 100, Line1, Virtual},
    {"Percentual", "", Currency, 0, Line1},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Custo", "", Double, 0, Hidden, Virtual},
    {"Venda", "", Double, 0, Hidden, Virtual},
};

// 55 DesmembramentoItemExecutar (costs and sale values are money)
constexpr CatalogFieldRow kTabela55[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Desmembramento_Ref", "", Integer, 0, Hidden, Virtual},
    {"Produto_Ref", "Produto", Integer, 0, Line1, Virtual},
    {"Produto_Desc", "Descrição Produto", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1, Virtual},
    {"Percentual", "", Currency, 0, Line1, Virtual},
    {"Custo", "", Currency, 0, Line1, Virtual},
    {"CustoTotal", "Custo Total", Currency, 0, Line1, Virtual},
    {"Venda", "", Currency, 0, Line1, Virtual},
    {"VendaTotal", "Venda Total", Currency, 0, Line1, Virtual},
    {"Status", "", String, 30, Hidden, Virtual},
    {"BC_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"ICMS_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"ICMS_Substituto", "", Currency, 0, Hidden, Virtual},
    {"Aliq_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"BC_FCP_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"Aliq_FCP_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"FCP_ST_Ret", "", Currency, 0, Hidden, Virtual},
    {"ICMS_Efetivo", "", Currency, 0, Hidden, Virtual},
};

// 36 Receita
constexpr CatalogFieldRow kTabela36[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "", String, 60, Line1},
    {"DataCadastro", "", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"Produto_Ref", "Produto", Integer, 0, Hidden},
    {"Produto_Desc", "Descrição Produto", String, 100, Line1, Virtual},
    {"Rendimento", "", Double, 0, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Venda", "", Double, 0, Hidden, Virtual},
    {"Serie", "", String, 20, Hidden, Virtual},
    {"DataFabricacao", "", DateTime, 0, Hidden, Virtual},
    {"DataValidade", "", DateTime, 0, Hidden, Virtual},
    {"Obs", "", Memo, 0, Hidden},
};

// 37 Receita_Item
constexpr CatalogFieldRow kTabela37[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Receita_Ref", "", Integer, 0, Hidden},
    {"Produto_Ref", "Produto", Integer, 0, Line1},
    {"Produto_Desc", "Descrição Produto", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Custo", "", Double, 0, Hidden, Virtual},
    {"Venda", "", Double, 0, Hidden, Virtual},
};

// 83 ReceitaItemExecutar (costs are money)
constexpr CatalogFieldRow kTabela83[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"Receita_Ref", "", Integer, 0, Hidden, Virtual},
    {"Produto_Ref", "Produto", Integer, 0, Line1, Virtual},
    {"Produto_Desc", "Descrição Produto", String, 100, Line1, Virtual},
    {"Quantidade", "", Double, 0, Line1, Virtual},
    {"Custo", "", Currency, 0, Line1, Virtual},
    {"CustoTotal", "Custo Total", Currency, 0, Line1, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden, Virtual},
    {"Status", "", String, 30, Hidden, Virtual},
};

// 78 RegistroVendas
constexpr CatalogFieldRow kTabela78[] = {
    {"CheckItem", "Seleção", CheckItem, 4, Line1, Virtual},
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"DataCadastro", "", DateTime, 0, Line1, Virtual},
    {"Status", "", String, 30, Line1, Virtual},
    {"Empresa_Ref", "", Integer, 0, Hidden, Virtual},
    {"Vendedor_Ref", "", Integer, 0, Hidden, Virtual},
    {"Empresa_Razao", "Razão Social", String, 100, Line1, Virtual},
    {"Vendedor_Nome", "Vendedor", String, 100, Hidden, Virtual},
    {"Documento", "", String, 20, Hidden, Virtual},
    {"Pagamento", "", DateTime, 0, Hidden, Virtual},
    {"Executado", "", String, 3, Line1, Virtual},
    {"Juros", "", Currency, 0, Hidden, Virtual},
    {"Desconto", "", Currency, 0, Hidden, Virtual},
    {"ValorTotal", "Valor Total", Currency, 0, Line1, Virtual, {}, {}, GreenBold},
    {"Frete", "", Currency, 0, Hidden, Virtual},
    {"Despesa", "", Currency, 0, Hidden, Virtual},
    {"Obs", "", Memo, 0, Hidden, Virtual},
    {"DataVencimento", "", String, 10, Hidden, Virtual},
    {"FreteTipo_Ref", "", Integer, 0, Hidden, Virtual},
    {"FreteTipo_Desc", "Frete Tipo", String, 30, Line1, Virtual},
    {"Origem", "", String, 30, Line1, Virtual},
    {"StatusVenda", "", String, 30, Line1, Virtual},
    {"Alerta", "", Boolean, 0, Hidden, Virtual},
    {"AcaoAlerta", "", String, 30, Line1, Virtual},
    {"DescricaoLog", "", String, 100, Hidden, Virtual},
    {"LogRef", "", Integer, 0, Hidden, Virtual},
    {"DataPrevisaoEntrega", "Data Previsão Entrega", DateTime, 0, Hidden, Virtual},
    {"DataEntrega", "Data Entrega", DateTime, 0, Line1, Virtual},
    {"Integracao_Ref", "", Integer, 0, Hidden, Virtual},
    {"TipoEntregaPedido", "", String, 30, Hidden, Virtual},
    {"StatusCancelamento", "", String, 30, Hidden, Virtual},
    {"idPedido", "", String, 100, Hidden, Virtual},
    {"Parcela_Ref", "", Integer, 0, Line1, Virtual},
    {"ValorPendentePagamento", "Valor Pendente Pagamento", Currency, 0, Line1, Virtual, {}, {}, GreenBold},
    {"TrocoPara", "Troco Para", Currency, 0, Hidden, Virtual, {}, {}, GreenBold},
    {"MetodoPagamento", "", String, 100, Hidden, Virtual},
    {"Descricao", "", String, 100, Hidden, Virtual},
    {"ValorACobrar", "Valor a Cobrar", Currency, 0, Hidden, Virtual, {}, {}, GreenBold},
    {"TipoDocumento_Ref", "", Integer, 0, Hidden, Virtual},
};

// 79 RegistroVendasLog
constexpr CatalogFieldRow kTabela79[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"DataCadastro", "", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"Registro_Ref", "", Integer, 0, Hidden},
    {"Descricao", "", String, 100, Line1},
    {"StatusVenda", "", String, 30, Line1},
    {"Usuario_Ref", "", Integer, 0, Hidden},
    {"Usuario_Nome", "", String, 0, Hidden, Virtual},
    {"HoraMovimento", "", DateTime, 0, Hidden},
    {"Alerta", "", Boolean, 0, Hidden},
    {"AcaoAlerta", "", String, 30, Line1},
    {"LogFase", "", Boolean, 0, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 80 RegistroExecucaoPagamento
constexpr CatalogFieldRow kTabela80[] = {
    {"Referencia", "", Integer, 0, Line2, Virtual},
    {"DataCadastro", "", DateTime, 0, Line1, Virtual},
    {"TipoDocumento_Ref", "", Integer, 0, Hidden, Virtual},
    {"TipoDocumento_Desc", "", String, 50, Line2, Virtual},
    {"Vencimento", "", DateTime, 0, Line2, Virtual},
    {"Pagamento", "", DateTime, 0, Line2, Virtual},
    {"PlanoContas_Ref", "", Integer, 0, Hidden, Virtual},
    {"PlanoContas_Desc", "", String, 100, Hidden, Virtual},
    {"Banco_Ref", "", Integer, 0, Hidden, Virtual},
    {"Banco_Desc", "Banco", String, 100, Line1, Virtual},
    {"Valor", "", Currency, 0, Hidden, Virtual},
    {"Juros", "", Currency, 0, Hidden, Virtual},
    {"Desconto", "", Currency, 0, Hidden, Virtual},
    {"ValorTotal", "Valor Total", Currency, 0, Line1, Virtual},
    {"Frete", "", Currency, 0, Hidden, Virtual},
    {"Despesa", "", Currency, 0, Hidden, Virtual},
    {"Executado", "", String, 3, Hidden, Virtual},
    {"ResidualCriado", "", Currency, 0, Hidden, Virtual},
};

// 87 DadosGatewayPagamento
constexpr CatalogFieldRow kTabela87[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Registro_Ref", "", Integer, 0, Line1},
    {"DadosGatewayPagamento", "", Memo, 0, Line1, Virtual},
};

constexpr DefTabela kTabelas[] = {
    {true, 2, "boleto", kTabela2},
    {false, 76, "BoletoRemessa", kTabela76},
    {false, 77, "BoletoRetorno", kTabela77},
    {true, 20, "repositorioremessaboleto", kTabela20},
    {true, 32, "FechamentoCaixa", kTabela32},
    {true, 33, "FechamentoCaixa_Itens", kTabela33},
    {false, 72, "FechamentoCartao", kTabela72},
    {true, 113, "Cheque", kTabela113},
    {true, 56, "Cpr", kTabela56},
    {true, 57, "Comanda", kTabela57},
    {false, 58, "CadastrarComanda", kTabela58},
    {true, 34, "Desmembramento", kTabela34},
    {true, 35, "Desmembramento_Item", kTabela35},
    {false, 55, "DesmembramentoItemExecutar", kTabela55},
    {true, 36, "Receita", kTabela36},
    {true, 37, "Receita_Item", kTabela37},
    {false, 83, "ReceitaItemExecutar", kTabela83},
    {false, 78, "RegistroVendas", kTabela78},
    {true, 79, "RegistroVendasLog", kTabela79},
    {false, 80, "RegistroExecucaoPagamento", kTabela80},
    {true, 87, "DadosGatewayPagamento", kTabela87},
};

} // namespace

std::span<const DefTabela> finance() {
    return kTabelas;
}

} // namespace qv::catalog_tables
