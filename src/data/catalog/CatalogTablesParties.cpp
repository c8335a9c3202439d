// Generated: one row per field, in declaration order.
// Tables: banks, companies, own company, customer types, carriers, salespeople, users and permissions, municipalities, freight and charts of accounts.
#include "data/catalog/CatalogTableGroups.h"

namespace qv::catalog_tables {

namespace {

using enum CatalogFieldType;
using enum ListPlacement;
using enum FieldDeclaration;
using enum CatalogFont;

// 1 banco
constexpr CatalogFieldRow kTabela1[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"numero", "Numero", String, 5, Hidden},
    {"Descricao", "", String, 60, Line1},
    {"Agencia", "", String, 6, Hidden},
    {"DigitoAgencia", "Digito Agencia", String, 1, Hidden, Plain, "DigitoAG"},
    {"Conta", "", String, 10, Hidden},
    {"DigitoConta", "Digito Conta", String, 1, Hidden},
    {"DigitoAgenciaConta", "", String, 1, Hidden},
    {"DataCadastro", "Data Cadastro", DateTime, 5, Hidden, Plain, {}, "now"},
    {"Status", "", String, 30, Hidden},
    {"Saldo", "", Currency, 0, Hidden},
    {"NossoNumero", "Nosso Numero", Integer, 0, Hidden},
    {"PrefixoNossoNumero", "Prefixo Nosso Numero", Integer, 0, Hidden},
    {"Carteira", "", String, 20, Hidden},
    {"Subcarteira", "Sub Carteira", String, 20, Hidden},
    {"LocalPagamento", "Local Pagamento", String, 100, Hidden},
    {"EspecieDocumento", "Especie Documento", String, 50, Hidden},
    {"NumeroRemessa", "Numero Remessa", Integer, 0, Hidden},
    {"CodigoNoBanco", "Codigo No Banco", String, 20, Hidden},
    {"JurosMes", "Juros Mes", Currency, 0, Hidden},
    {"Multa", "", Currency, 0, Hidden},
    {"DescontoMes", "Desconto Mes", Currency, 0, Hidden},
    {"DiasJuros", "Dias Juros", Integer, 0, Hidden},
    {"DiasDesconto", "Dias Desconto", Integer, 0, Hidden},
    {"DiasProtesto", "Dias Protesto", Integer, 0, Hidden},
    {"TipoProtesto", "Tipo Protesto", String, 1, Hidden},
    {"TipoDesconto", "Tipo Desconto", String, 1, Hidden},
    {"TaxaReemissao", "Taxa Reemissao", Currency, 0, Hidden},
    {"ModeloImpBoleto", "Modelo Imp Boleto", String, 1, Hidden},
    {"LayoutBoleto", "Layout Boleto", String, 1, Hidden},
    {"Obs", "", String, 200, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"CodigoTransmissao", "", String, 50, Hidden},
    {"ClientID", "", String, 200, Hidden},
    {"ClientSecret", "", String, 200, Hidden},
    {"KeyUser", "", String, 200, Hidden},
    {"Scope", "", String, 200, Hidden},
    {"IndicadorPix", "", String, 3, Hidden},
    {"Convenio", "", String, 20, Hidden},
    {"arquivo_Crt", "", String, 100, Hidden},
    {"repositorio_Crt", "", Blob, 0, Hidden},
    {"arquivo_Key", "", String, 100, Hidden},
    {"repositorio_Key", "", Blob, 0, Hidden},
};

// 7 empresa
constexpr CatalogFieldRow kTabela7[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"RazaoSocial", "Razao Social", String, 100, Line1},
    {"NomeFantasia", "Nome Fantasia", String, 100, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Line1},
    {"Tipo", "", String, 20, Line1},
    {"Cnpj", "", String, 18, Line1},
    {"Cpf", "", String, 14, Line1},
    {"Rg", "", String, 8, Hidden},
    {"InscricaoEstadual", "Inscricao Estadual", String, 20, Line1, Plain, "InscEstadual"},
    {"InscricaoMunicipal", "Inscricao Municipal", String, 20, Hidden, Plain, "InscMunicipal"},
    {"Cnae", "", String, 10, Hidden},
    {"Obs", "", Memo, 0, Hidden},
    {"Status", "", String, 30, Line1},
    {"Simples", "", String, 1, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Email", "", String, 60, Hidden},
    {"Senha", "", String, 100, Hidden},
    {"DataNascimento", "", DateTime, 0, Hidden},
    {"TabelaProduto_Ref", "", Integer, 0, Hidden},
    {"DescricaoTabelaProduto", "", String, 30, Hidden, Virtual},
    {"LimiteCredito", "", Currency, 0, Hidden},
    {"TipoConsumidor", "", String, 25, Hidden},
    {"PresencaConsumidor", "", String, 50, Hidden},
    {"ReferenciaLogin", "", Integer, 0, Hidden},
    {"ReferenciaLocal", "", Integer, 0, Hidden},
    {"Rota_Ref", "Rota", Integer, 0, Hidden},
    {"DescricaoRota", "", String, 30, Hidden, Virtual},
    {"Vendedor_Ref", "Vendedor", Integer, 0, Hidden},
    {"DescricaoVendedor", "", String, 30, Hidden, Virtual},
};

// 8 empresa_endereco
constexpr CatalogFieldRow kTabela8[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Empresa_Ref", "", Integer, 0, Hidden},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden},
    {"Tipo", "", String, 20, Line1},
    {"Cep", "", String, 10, Hidden},
    {"Logradouro", "", String, 60, Hidden},
    {"Numero", "", String, 10, Hidden},
    {"Complemento", "", String, 50, Hidden},
    {"Bairro", "", String, 60, Hidden},
    {"Cidade", "", String, 60, Hidden},
    {"Estado", "", String, 2, Hidden},
    {"Contato", "", String, 60, Line1},
    {"Telefone", "", String, 60, Hidden},
    {"Email", "", String, 60, Hidden},
    {"Status", "", String, 30, Hidden},
    {"Cod_Uf", "", String, 20, Hidden, Virtual},
    {"Cod_Munic", "", String, 20, Hidden, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 10 minhaempresa
constexpr CatalogFieldRow kTabela10[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"CnpjCpf", "", String, 18, Hidden},
    {"RazaoSocial", "", String, 100, Hidden},
    {"NomeFantasia", "", String, 100, Hidden},
    {"InscricaoEstadual", "", String, 20, Hidden, Plain, "InscEstadual"},
    {"InscricaoMunicipal", "", String, 20, Hidden, Plain, "InscMunicipal"},
    {"Cnae", "", String, 10, Hidden},
    {"Cep", "", String, 10, Hidden},
    {"Logradouro", "", String, 100, Hidden},
    {"Numero", "", String, 10, Hidden},
    {"Complemento", "", String, 20, Hidden},
    {"Bairro", "", String, 50, Hidden},
    {"Cidade", "", String, 50, Hidden},
    {"Uf", "", String, 2, Hidden},
    {"Telefone", "", String, 20, Hidden},
    {"Regime", "", String, 100, Hidden},
    {"Cod_Uf", "", String, 2, Hidden, Virtual},
    {"Cod_Munic", "", String, 15, Hidden, Virtual},
    {"Email", "", String, 200, Hidden},
    {"responsavel", "", String, 100, Hidden},
    {"csc", "", String, 50, Hidden},
    {"sequencial_CSC", "", String, 10, Hidden},
    {"ambiente_NFe", "", String, 1, Hidden},
    {"ambiente_NFCe", "", String, 1, Hidden},
    {"danfe_NFCe_A4", "", String, 1, Hidden},
    {"ObsPadrao", "", Memo, 0, Hidden},
    {"EmpresaPadrao", "", Integer, 0, Hidden},
    {"EmpresaPadraoRazao", "", String, 100, Hidden, Virtual},
    {"email_HostSMTP", "", String, 100, Hidden},
    {"email_PortSMTP", "", Integer, 0, Hidden},
    {"email_HostPOP", "", String, 100, Hidden},
    {"email_PortPOP", "", Integer, 0, Hidden},
    {"email_UserName", "", String, 100, Hidden},
    {"email_Password", "", String, 100, Hidden},
    {"email_isSSL", "", Boolean, 0, Hidden},
    {"certificado_PFX", "", Boolean, 0, Hidden},
    {"arquivo_PFX", "", String, 100, Hidden},
    {"senha_PFX", "", String, 20, Hidden},
    {"repositorio_PFX", "", Blob, 0, Hidden},
    {"tipo_email", "", String, 100, Hidden},
    {"WhatsApp", "", String, 20, Hidden},
    {"Instagram", "", String, 50, Hidden},
    {"FaceBook", "", String, 50, Hidden},
    {"Logotipo", "", Blob, 0, Hidden},
    {"Banner1", "", Blob, 0, Hidden},
    {"Banner2", "", Blob, 0, Hidden},
    {"ViewPath", "", String, 10, Hidden},
    {"EmailPagSeguro", "", String, 100, Hidden},
    {"TokenPagSeguro", "", String, 100, Hidden},
    {"idCSRT", "", String, 2, Hidden, Virtual},
    {"codCSRT", "", String, 50, Hidden, Virtual},
    {"isCSRT", "", Boolean, 0, Hidden, Virtual},
    {"TelefoneECommerce", "", String, 20, Hidden},
    {"EMailECommerce", "EmailECommerce", String, 100, Hidden},
    {"HorarioFuncionamento", "", String, 100, Hidden},
    {"Contador_Cpf", "", String, 18, Hidden},
    {"Contador_Cnpj", "", String, 18, Hidden},
    {"Contador_Crc", "", String, 18, Hidden},
    {"Contador_Nome", "", String, 100, Hidden},
    {"Contador_CEP", "", String, 10, Hidden},
    {"Contador_Logradouro", "", String, 100, Hidden},
    {"Contador_Numero", "", String, 10, Hidden},
    {"Contador_Complemento", "", String, 20, Hidden},
    {"Contador_Bairro", "", String, 50, Hidden},
    {"Contador_Cidade", "", String, 50, Hidden},
    {"Contador_Uf", "", String, 2, Hidden},
    {"Contador_Telefone", "", String, 20, Hidden},
    {"Contador_Fax", "", String, 20, Hidden},
    {"Contador_Email", "", String, 200, Hidden},
    {"Contador_CodMunic", "", Integer, 0, Hidden, Virtual},
    {"VersaoDB", "", Integer, 0, Hidden},
    {"Tag_Manager", "", String, 20, Hidden},
    {"Rotina_Rateamento_Desconto", "", String, 3, Hidden},
    {"DescricaoPerfil", "", String, 200, Hidden},
    {"ApresentaPerfilHalvet", "", Boolean, 0, Hidden, Virtual},
    {"PerfilCapa", "", Blob, 0, Hidden, Virtual},
    {"PerfilLogo", "", Blob, 0, Hidden, Virtual},
};

// 22 tipocliente
constexpr CatalogFieldRow kTabela22[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Descricao", "", String, 20, Line1},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 24 transportadora
constexpr CatalogFieldRow kTabela24[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Status", "", String, 30, Hidden},
    {"Tipo", "", String, 20, Hidden},
    {"Cnpj", "", String, 18, Hidden},
    {"Cpf", "", String, 14, Hidden},
    {"InscricaoEstadual", "", String, 20, Hidden, Plain, "InscEstadual"},
    {"RazaoSocial", "", String, 100, Line1},
    {"Cep", "", String, 10, Hidden},
    {"Logradouro", "", String, 200, Hidden},
    {"Numero", "", String, 10, Hidden},
    {"Complemento", "", String, 50, Hidden},
    {"Bairro", "", String, 100, Hidden},
    {"Cidade", "", String, 100, Hidden},
    {"Uf", "", String, 2, Hidden},
    {"Contato", "", String, 100, Line1},
    {"Telefone", "", String, 15, Hidden},
    {"Email", "", String, 100, Hidden},
    {"Cod_Uf", "", String, 20, Hidden, Virtual},
    {"Cod_Munic", "", String, 20, Hidden, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 25 transportadora_Veiculo
constexpr CatalogFieldRow kTabela25[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Transportadora_Ref", "", Integer, 0, Hidden},
    {"Placa", "", String, 11, Line1},
    {"Cnpj", "", String, 18, Hidden},
    {"Cpf", "", String, 14, Hidden},
    {"Uf", "", String, 2, Line1},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 28 vendedor
constexpr CatalogFieldRow kTabela28[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Nome", "", String, 20, Line1},
    {"Sobrenome", "", String, 20, Hidden},
    {"Comissao", "", Currency, 0, Hidden},
    {"Usuario_Ref", "Usuário", Integer, 0, Line1},
    {"Usuario_Nome", "Nome Usuário", String, 50, Line1, Virtual},
    {"Status", "", String, 30, Line1},
    {"TipoCliente", "Tipo Empresa", String, 20, Line1},
    {"MultiplicadorPreco", "Multiplicador Preço", Double, 0, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 27 usuario
constexpr CatalogFieldRow kTabela27[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Line1, Plain, {}, "now"},
    {"Status", "", String, 30, Hidden},
    {"Nome", "", String, 20, Line1},
    {"Sobrenome", "", String, 20, Hidden},
    {"Senha", "", String, 200, Hidden},
    {"Administrador", "", Boolean, 0, Line1},
    {"Login", "", String, 255, Line1},
    {"Master", "", Boolean, 0, Line1},
    {"operador_NFCe", "", String, 15, Hidden},
    {"VendedorRef", "", Integer, 0, Line1, Virtual},
    {"NomeVendedor", "", String, 20, Line1, Virtual},
    {"TipoCliente", "Tipo Empresa", String, 20, Line1, Virtual},
    {"MultiplicadorPreco", "Multiplicador Preço", Double, 0, Line1, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 15 permissao_usuario
constexpr CatalogFieldRow kTabela15[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Usuario_Ref", "", Integer, 0, Hidden},
    {"Formulario_Ref", "", Integer, 0, Hidden},
    {"Permissao_Consultar", "", Boolean, 0, Hidden},
    {"Permissao_Inserir", "", Boolean, 0, Hidden},
    {"Permissao_Editar", "", Boolean, 0, Hidden},
    {"Permissao_Excluir", "", Boolean, 0, Hidden},
};

// 40 PermissaoFormulario
constexpr CatalogFieldRow kTabela40[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Nome", "", String, 50, Hidden},
    {"Titulo", "", String, 50, Line1},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 43 Municipio
constexpr CatalogFieldRow kTabela43[] = {
    {"Referencia", "", Integer, 0, Hidden},
    {"Uf", "", String, 2, Line1},
    {"CodigoMunicipio", "", String, 15, Line1},
    {"NomeMunicipio", "", String, 60, Line1},
    {"Logradouro", "", String, 60, Hidden},
    {"Bairro", "", String, 60, Hidden},
    {"Cep", "", String, 10, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 121 Rota
constexpr CatalogFieldRow kTabela121[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Descricao", "", String, 20, Line1},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 62 FreteTipo
constexpr CatalogFieldRow kTabela62[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Status", "", String, 30, Hidden},
    {"Descricao", "", String, 30, Line1},
    {"TipoFrete", "", String, 30, Line1},
    {"ValorServico", "", Currency, 0, Line1},
    {"CepOrigem", "", String, 10, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 63 FreteBairro
constexpr CatalogFieldRow kTabela63[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"FreteTipo_Ref", "", Integer, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"Cidade", "", String, 60, Line1},
    {"Bairro", "", String, 60, Line1},
    {"ValorFrete", "Valor Frete", Currency, 0, Line1},
    {"Descricao", "", String, 150, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 64 FreteValor
constexpr CatalogFieldRow kTabela64[] = {
    {"Referencia", "", Integer, 0, Line1, Virtual},
    {"TipoFrete", "", String, 30, Line1, Virtual},
    {"Descricao", "", String, 200, Line1, Virtual},
    {"ValorFrete", "", Currency, 0, Line1, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 48 Intermediador
constexpr CatalogFieldRow kTabela48[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "", String, 60, Line1},
    {"CNPJ", "", String, 18, Line1},
    {"Identificador", "", String, 60, Hidden},
    {"DataCadastro", "", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// 23 tipodocumento
constexpr CatalogFieldRow kTabela23[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Descricao", "", String, 30, Line1},
    {"Status", "", String, 30, Hidden},
    {"forma_Pgto_NFe", "", String, 2, Hidden},
    {"tipo_Integracao_Cartao", "", String, 1, Hidden},
    {"cnpj_Credenciadora", "", String, 25, Hidden},
    {"bandeira_Operadora", "", String, 30, Hidden},
    {"GrupoFechamento_Ref", "", Integer, 0, Hidden},
    {"Descricao_GrupoFechamento", "", String, 50, Hidden, Virtual},
    {"PlanoContas_Ref", "", Integer, 0, Hidden},
    {"Descricao_PlanoContas", "", String, 100, Hidden, Virtual},
    {"Banco_Ref", "", Integer, 0, Hidden},
    {"Descricao_Banco", "", String, 60, Hidden, Virtual},
    {"KeyGatewayECommerce", "", String, 30, Hidden},
    {"MsgClienteECommerce", "", String, 200, Hidden},
    {"Baixa_Automatica", "", Boolean, 0, Hidden},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
    {"Sequencia", "", Integer, 0, Line1},
};

// 16 planocontas
constexpr CatalogFieldRow kTabela16[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Descricao", "", String, 100, Line1},
    {"Status", "", String, 30, Hidden},
    {"Tipo", "", String, 10, Line1},
    {"Classificacao", "", String, 20, Hidden},
    {"UltimaAlteracao", "", DateTime, 0, Hidden},
};

// 110 PlanoContasContabil
constexpr CatalogFieldRow kTabela110[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"DataCadastro", "Data Cadastro", DateTime, 0, Hidden, Plain, {}, "now"},
    {"Cod_Cta", "Código Conta", String, 30, Line1},
    {"Descricao", "", String, 60, Line1},
    {"Natureza", "", String, 40, Hidden},
    {"Tipo", "", String, 40, Hidden},
    {"Nivel", "", Integer, 0, Hidden},
    {"Cod_Cta_Ref", "", String, 30, Hidden},
    {"Cnpj_Est", "", String, 25, Hidden},
    {"TipoProduto", "", String, 20, Hidden},
    {"Status", "", String, 30, Hidden},
    {"UltimaAlteracao", "", DateTime, 0, Hidden},
};

// 31 GrupoFechamento
constexpr CatalogFieldRow kTabela31[] = {
    {"Referencia", "", Integer, 0, Line1},
    {"Descricao", "", String, 50, Line1},
    {"TaxaAdm", "", Currency, 0, Hidden},
    {"ValorAdm", "", Currency, 0, Hidden},
    {"TaxaMes", "", Currency, 0, Hidden},
    {"TaxaMes2", "", Currency, 0, Hidden},
    {"DataCadastro", "", DateTime, 0, Hidden},
    {"Status", "", String, 30, Hidden},
    {"Prazo", "", Integer, 0, Hidden},
    {"Banco_Ref", "", Integer, 0, Hidden},
    {"TipoDocumento_Ref", "", Integer, 0, Hidden},
    {"Conta_Ref", "", Integer, 0, Hidden},
    {"Empresa_Ref", "", Integer, 0, Hidden},
    {"Empresa_Razao", "", String, 100, Hidden, Virtual},
    {"UltimaAlteracao", "Ultima Alteracao", DateTime, 0, Hidden},
};

// Ties each table number and name to its field rows; the number matches the suffix of the array
// beside it, so 7 and "empresa" go with kTabela7, and the three must change together. Entries
// don't run in numeric order: 28 comes before 27, 15 follows both, and 31 closes the list after
// 110. The position of an entry therefore says nothing about its number, and a lookup has to
// compare the number or the name. The leading flag is false for just 40, 43 and 64. Field arrays
// must be declared above this point because the initializers refer to them.
constexpr DefTabela kTabelasParties[] = {
    {true, 1, "banco", kTabela1},
    {true, 7, "empresa", kTabela7},
    {true, 8, "empresa_endereco", kTabela8},
    {true, 10, "minhaempresa", kTabela10},
    {true, 22, "tipocliente", kTabela22},
    {true, 24, "transportadora", kTabela24},
    {true, 25, "transportadora_Veiculo", kTabela25},
    {true, 28, "vendedor", kTabela28},
    {true, 27, "usuario", kTabela27},
    {true, 15, "permissao_usuario", kTabela15},
    {false, 40, "PermissaoFormulario", kTabela40},
    {false, 43, "Municipio", kTabela43},
    {true, 121, "Rota", kTabela121},
    {true, 62, "FreteTipo", kTabela62},
    {true, 63, "FreteBairro", kTabela63},
    {false, 64, "FreteValor", kTabela64},
    {true, 48, "Intermediador", kTabela48},
    {true, 23, "tipodocumento", kTabela23},
    {true, 16, "planocontas", kTabela16},
    {true, 110, "PlanoContasContabil", kTabela110},
    {true, 31, "GrupoFechamento", kTabela31},
};

} // namespace

// The one way out of the unnamed namespace: the field arrays and the list have internal linkage,
// so a new kTabela array stays invisible to other translation units until it gets an entry in
// kTabelasParties. The result is a read-only view, not a copy. It points at a namespace-scope
// constexpr array, which has static storage duration, so callers may keep the span for the life of
// the program and must not try to free it. Constant initialization also means the list is already
// filled if another unit calls this during its own static initialization.
std::span<const DefTabela> parties() {
    // The array converts implicitly to a span, which takes its length from the array type: 21
    // entries now, and 22 after one more is added, with no count to update here. Just a pointer
    // and a length are handed back, so calling this repeatedly costs no allocation and yields the
    // same elements in the same order each time.
    return kTabelasParties;
}

} // namespace qv::catalog_tables
