#include "exchange/ImportacaoPlanilha.h"

#include "data/classes/entidades/TClassEmpresa.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/common/FuncoesAdicionais.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

namespace qv {

const std::array<ColunaPlanilha, 26> kPlanilhaProdutos = {{
    {"Descrição", "Descricao"},
    {"Unidade", "Unidade"},
    {"Preço de Custo", "Custo"},
    {"Preço de Venda", "Venda"},
    {"Ncm", "Ncm"},
    {"Cest", "Cest"},
    {"Referencia dos Dados Tributários", "RefDadosTributarios"},
    {"Codigo de Barras", "CodigoBarras"},
    {"Base Cálculo ST Retido Anteriormente", "BaseCalculoSTREtidoAnteriormente"},
    {"ICMS ST Retido Anteriormente", "ICMSStRetidoAnteriormente"},
    {"ICMS Substituto", "ICMSSubstituto"},
    {"Aliquota ST Retido Anteriormente", "AliaquotaSTRetornoAnteriormente"},
    {"Base Cálculo FCP ST Retido Anteriormente", "BaseCalculoFCPStRetidoAnteriormente"},
    {"Aliquota FCP ST Retido Anteriormente", "AliquotaFCPStRetidoAnteriormente"},
    {"FCP ST Retido Anteriormente", "FCPStRetidoAnteriormente"},
    {"Código EAN", "CodigoEAN"},
    {"Código EAN Tributado", "CodigoEANTributado"},
    {"Código ANP", "CodigoANP"},
    {"Percentual do GLP de Petroleo", "PercentualGLPPetroleo"},
    {"Percentual do GLP de Gás Natural Nacional", "PercentualGLPGasNaturalNacional"},
    {"Percentual do GLP de Gás Natural Importado", "PercentualGLPGasNaturalImportado"},
    {"Valor por KG do GLP", "ValorKGGLP"},
    {"Codigo Sequencial", "CodigoSequencial"},
    {"Estoque Inicial", "EstoqueInicial"},
    {"Departamento", "Departamento"},
    {"Estoque Inventário Inicial", "Estoque_Inventario_Inicial"},
}};

const std::array<ColunaPlanilha, 21> kPlanilhaEmpresas = {{
    {"Classificação", "Classificacao"},
    {"Razão Social", "RazaoSocial"},
    {"Nome Fantasia", "NomeFantasia"},
    {"CNPJ", "Cnpj"},
    {"CPF", "Cpf"},
    {"Insc Municipal", "InscMunicipal"},
    {"Insc Estadual", "InscEstadual"},
    {"Contato", "Contato"},
    {"Telefone", "Telefone"},
    {"Endereço", "Endereco"},
    {"Número", "Numero"},
    {"Complemento", "Complemento"},
    {"Bairro", "Bairro"},
    {"Cidade", "Cidade"},
    {"Estado", "Estado"},
    {"CEP", "Cep"},
    {"email", "Email"},
    {"Aniversário", "Aniversario"},
    {"OBS", "Obs"},
    {"Codigo Sequencial", "CodigoSequencial"},
    {"Tipo", "Tipo"},
}};

namespace {

const std::string& celula(const std::vector<std::string>& linha, std::size_t coluna) {
    static const std::string vazio;
    return coluna < linha.size() ? linha[coluna] : vazio;
}

bool branca(const std::vector<std::string>& linha, std::initializer_list<std::size_t> colunas) {
    for (std::size_t c : colunas)
        if (!text::trim(celula(linha, c)).empty())
            return false;
    return true;
}

LinhasPlanilha exportar(Dataset& t, const ColunaPlanilha* colunas, std::size_t n,
                        const std::function<bool(Dataset&)>& pular) {
    LinhasPlanilha linhas;
    std::vector<std::string> cab;
    for (std::size_t c = 0; c < n; ++c)
        cab.emplace_back(colunas[c].cabecalho);
    linhas.push_back(std::move(cab));
    if (!t.isActive())
        return linhas;
    for (t.first(); !t.eof(); t.next()) {
        if (pular(t))
            continue;
        std::vector<std::string> l;
        for (std::size_t c = 0; c < n; ++c) {
            auto f = t.findField(colunas[c].campoExportacao);
            l.push_back(f ? f->asString() : std::string());
        }
        linhas.push_back(std::move(l));
    }
    return linhas;
}

std::string textoCampo(Dataset& t, const char* nome) {
    auto f = t.findField(nome);
    return f ? text::trim(f->asString()) : std::string();
}

} // namespace

std::string LimparTexto(std::string_view texto) {
    // Slashes, quotes and brackets are part of CNPJs, measures and e-mails;
    // the batch goes as JSON, so only the carriage return is taken out.
    return text::trim(text::replaceAll(texto, "\r", " "));
}

void LoteProdutos(const LinhasPlanilha& linhas, TClassImportaTabelaCompleto& lote) {
    lote.ListaClassImportaTabela.create();
    TFuncoesAdicionais f;
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        if (branca(l, {0, 1, 2, 3}))
            break;
        if (branca(l, {0}))
            continue;
        auto& r = lote.ListaClassImportaTabela.append();
        auto texto = [&](std::size_t c) { return LimparTexto(celula(l, c)); };
        auto numero = [&](std::size_t c) { return f.STR_FLOAT(text::trim(celula(l, c))); };
        r.Descricao = texto(0);
        r.Unidade = texto(1);
        r.Custo = numero(2);
        r.Venda = numero(3);
        r.Ncm = f.SoNumero_Inteiro(texto(4));
        r.Cest = f.SoNumero_Inteiro(texto(5));
        r.RefDadosTributarios = f.STR_INT(text::trim(celula(l, 6)));
        r.CodigoBarras = texto(7);
        r.BaseCalculoSTREtidoAnteriormente = numero(8);
        r.ICMSStRetidoAnteriormente = numero(9);
        r.ICMSSubstituto = numero(10);
        r.AliaquotaSTRetornoAnteriormente = numero(11);
        r.BaseCalculoFCPStRetidoAnteriormente = numero(12);
        r.AliquotaFCPStRetidoAnteriormente = numero(13);
        r.FCPStRetidoAnteriormente = numero(14);
        r.CodigoEAN = texto(15);
        r.COdigoEANTributado = texto(16);
        r.CodigoANP = texto(17);
        r.PercentualGLPPetroleo = numero(18);
        r.PercentualGLPGasNaturalNacional = numero(19);
        r.PercentualGLPGasNaturalImportado = numero(20);
        r.ValorKGGLP = numero(21);
        r.CodigoSequencial = texto(22);
        r.EstoqueInicial = numero(23);
        r.Departamento = texto(24);
        r.Estoque_Inventario_Inicial = numero(25);
    }
}

void LoteEmpresas(const LinhasPlanilha& linhas, TClassImportaTabelaCompletoE& lote) {
    lote.ListaClassImportaTabela.create();
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        if (branca(l, {0, 1, 2, 3, 20}))
            break;
        if (branca(l, {1, 20}))
            continue;
        auto& r = lote.ListaClassImportaTabela.append();
        auto texto = [&](std::size_t c) { return LimparTexto(celula(l, c)); };
        r.Classificacao = texto(0);
        r.RazaoSocial = texto(1);
        r.NomeFantasia = texto(2);
        r.CNPJ = texto(3);
        r.CPF = texto(4);
        r.InscMunicipal = texto(5);
        r.InscEstadual = texto(6);
        r.Contato = texto(7);
        r.Telefone = texto(8);
        r.Endereco = texto(9);
        r.Numero = texto(10);
        r.Complemento = texto(11);
        r.Bairro = texto(12);
        r.Cidade = texto(13);
        r.Estado = texto(14);
        r.CEP = texto(15);
        r.email = texto(16);
        r.Aniversario = celula(l, 17); // the cell's text as shown, a date as dd/mm/yyyy
        r.OBS = texto(18);
        r.CodigoSequencial = texto(19);
        r.Tipo = texto(20);
    }
}

LinhasPlanilha LinhasExportacaoProdutos(Dataset& registros) {
    return exportar(registros, kPlanilhaProdutos.data(), kPlanilhaProdutos.size(),
                    [](Dataset& t) { return textoCampo(t, "Descricao").empty(); });
}

LinhasPlanilha LinhasExportacaoEmpresas(Dataset& registros) {
    return exportar(registros, kPlanilhaEmpresas.data(), kPlanilhaEmpresas.size(), [](Dataset& t) {
        return textoCampo(t, "RazaoSocial").empty() && textoCampo(t, "Tipo").empty();
    });
}

} // namespace qv
