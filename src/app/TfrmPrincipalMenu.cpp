#include "app/TfrmPrincipal.h"

#include <array>

namespace qv {

// The side menu in list order. Editions: "" all; "VX" only there; "!VX HV"
// hidden in those. Later rules of AplicarPermissaoMenu may still override.
extern const std::array<EntradaMenu, 25> kEntradasMenu;
const std::array<EntradaMenu, 25> kEntradasMenu = {{
    {"Inicio", "Início", "", "", "TfrmInicio"},
    {"Comanda", "Incluir Produtos Comanda", "", "!VX HV", "TfrmCadastrarComanda"},
    {"Venda", "Gestor de Venda", "", "", "TfrmRegistroVenda"},
    {"Registros", "Registros", "Registro", "!HV", "TfrmRegistroCompleto"},
    {"Orcamentos", "Orçamentos", "", "!VX HV", "TfrmOrcamentoCompleto"},
    {"Produtos", "Produtos", "Produto", "", "TfrmProduto"},
    // The product screen's "Importar Planilha", reachable on its own meanwhile.
    {"PlanilhaProdutos", "Planilha de Produtos", "Produto", "", "TfrmImpPlanilha"},
    // The record list's "Imprimir Etiqueta" without a record: an empty list.
    {"Etiquetas", "Etiquetas de Produto", "Produto", "", "TfrmRegistroEtiqueta"},
    {"Departamentos", "Departamentos", "Departamento", "", "TfrmDepartamento"},
    {"Empresas", "Empresas", "Empresa", "", "TfrmEmpresa"},
    {"NotaFiscal", "Nota Fiscal", "NotaFiscal", "!HV", "TfrmNotaFiscalCompleto"},
    // The NF-e list's "Importar Xml Entrada", reachable on its own meanwhile.
    {"ImportacaoXml", "Importação de XML", "NotaFiscal", "!HV", "TFrmImportacaoXml"},
    {"Cheque", "Controle de Cheques", "", "VX", "TfrmCheque"},
    {"Relatorios", "Relatórios", "", "!HV", "TfrmGerarRelatorio"},
    {"Banco", "Bancos", "Banco", "", "TfrmBanco"},
    {"Caixa", "Controle de Caixa", "", "!HV", "TfrmFechamentoCaixa"},
    {"FechamentoCartao", "Fechamento Cartão", "", "!HV", "TFrmFechamentoCartao"},
    {"Vendedor", "Vendedor", "Vendedor", "!HV", "TfrmVendedor"},
    {"Transportadora", "Transportadora", "Transportadora", "!HV", "TfrmTransportadora"},
    {"Cadastros", "Cadastros", "", "", "TfrmCadastrosAuxiliares"},
    {"Usuarios", "Usuários", "Usuario", "", "TfrmUsuario"},
    {"MinhaEmpresa", "Minha Empresa", "MinhaEmpresa", "", "TfrmMinhaEmpresa"},
    {"Config", "Configurações", "Configuracao", "", "TfrmConfiguracao"},
    {"Suporte", "Suporte", "", "", "TfrmSuporte"},
    {"Sair", "Sair", "", "", ""},
}};

} // namespace qv
