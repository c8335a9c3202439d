#include "printing/danfe/DanfeDatasets.h"

#include "nfe/model/NFe.h"
#include "platform/Text.h"
#include "printing/danfe/DanfeCampos.h"
#include "tests/printing/danfe/DanfeAmostras.h"

#include <gtest/gtest.h>

#include "printing/danfe/DanfeTextos.h"

#include <functional>

using namespace qv;
using namespace qv::danfe;

namespace {

struct Caso {
    const char* amostra;
    ClasseDanfe classe;
    const char* dataset;
    const char* campo;
    const char* esperado; // the field as text; "<null>" for an untouched field
    int linha = 0;
};

std::string comoTexto(Dataset& ds, const char* campo) {
    Field f = ds.fieldByName(campo);
    if (f.isNull())
        return "<null>";
    return f.asString();
}

std::string nomeCaso(const Caso& c) {
    return std::string(c.amostra) + " " + c.dataset + "." + c.campo + "[" + std::to_string(c.linha) + "]";
}

void verificar(const std::vector<Caso>& casos, const std::function<void(DanfeOpcoes&)>& ajuste = {}) {
    for (const auto& c : casos) {
        SCOPED_TRACE(nomeCaso(c));
        DanfeOpcoes o;
        o.Classe = c.classe;
        if (ajuste)
            ajuste(o);
        DanfeDatasets d;
        d.CarregaDadosNFe(test::AmostraDanfe(c.amostra), o, test::ServicosDeTeste());
        Dataset& ds = d.dataset(c.dataset);
        ASSERT_LT(c.linha, ds.recordCount());
        ds.moveTo(c.linha);
        EXPECT_EQ(comoTexto(ds, c.campo), c.esperado);
    }
}

constexpr auto A4 = ClasseDanfe::DANFE;
constexpr auto NFCe = ClasseDanfe::NFCe;

} // namespace

TEST(DanfeDatasets, CabecalhoEPartes) {
    verificar({
        {"nfe-homologacao", A4, "Identificacao", "Mod_", "55"},
        {"nfe-homologacao", A4, "Identificacao", "NNF", "000.001.001"},
        {"nfe-homologacao", A4, "Identificacao", "DEmi", "10/03/2026"},
        {"nfe-homologacao", A4, "Identificacao", "DSaiEnt", "10/03/2026"},
        {"nfe-homologacao", A4, "Identificacao", "HoraSaida", "16:00:00"},
        {"nfe-homologacao", A4, "Identificacao", "TpAmb", "2"},
        {"nfe-homologacao", A4, "Identificacao", "MensagemFiscal", ""},
        {"nfe-homologacao", A4, "Identificacao", "URL", ""},
        {"nfce", NFCe, "Identificacao", "DEmi", "10/03/2026 14:30:05"},
        {"nfce", NFCe, "Identificacao", "URL", "https://www.nfce.fazenda.sp.gov.br/consulta"},
        {"nfce", NFCe, "Identificacao", "MensagemFiscal", ""},
        {"nfce", NFCe, "Identificacao", "xPed", "<null>"},
        {"nfce-offline", NFCe, "Identificacao", "URL", "https://consulta.teste/nfce"},
        {"nfce-offline", NFCe, "Identificacao", "TpEmis", "9"},
        {"nfce-offline", NFCe, "Identificacao", "MensagemFiscal",
         "EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização"},
        {"nfce-cpf", NFCe, "Identificacao", "MensagemFiscal",
         "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
        {"nfe-homologacao", A4, "Emitente", "CNPJ", "11.222.333/0001-81"},
        {"nfe-homologacao", A4, "Emitente", "XMun", "SAO PAULO"},
        {"nfe-homologacao", A4, "Emitente", "CEP", "01001-000"},
        {"nfe-homologacao", A4, "Emitente", "Fone", "(11)3333-4444"},
        {"nfe-homologacao", A4, "Emitente", "DESCR_CST", "CST"},
        {"nfce", NFCe, "Emitente", "DESCR_CST", "CSOSN / CST"},
        {"nfe-homologacao", A4, "Emitente", "DADOS_ENDERECO",
         "Rua das Flores, 120 - Centro - SAO PAULO - SP - CEP: 01001-000\r Fone: (11)3333-4444"},
        {"nfce", NFCe, "Destinatario", "Consumidor", "CONSUMIDOR NÃO IDENTIFICADO"},
        {"nfce", NFCe, "Destinatario", "CNPJCPF", ""},
        {"nfce-cpf", NFCe, "Destinatario", "CNPJCPF", "123.456.789-09"},
        {"nfce-cpf", NFCe, "Destinatario", "XMun", "SAO JOAO D'ALIANCA"},
        {"nfce-cpf", NFCe, "Destinatario", "CEP", "73760-000"},
        {"nfce-cpf", NFCe, "Destinatario", "Consumidor",
         "CONSUMIDOR CPF: 123.456.789-09 JOAO DA SILVA\rRua Sete, 77\rVila Nova - SAO JOAO D'ALIANCA/GO"},
        {"nfce-estrangeiro", NFCe, "Destinatario", "CNPJCPF", "AB123456"},
        {"nfce-estrangeiro", NFCe, "Destinatario", "Consumidor", "ESTRANGEIRO: AB123456 JOHN SMITH"},
        {"nfe-homologacao", A4, "Destinatario", "CNPJCPF", "11.444.777/0001-61"},
        {"nfe-homologacao", A4, "Destinatario", "Consumidor", ""},
    });
}

TEST(DanfeDatasets, ParametrosPorSituacao) {
    verificar({
        {"nfe-homologacao", A4, "Parametros", "Mensagem0", "SEM VALOR FISCAL\n\r"},
        {"nfe-homologacao", A4, "Parametros", "Contingencia_Descricao", "PROTOCOLO DE AUTORIZAÇÃO DE USO"},
        {"nfe-homologacao", A4, "Parametros", "Contingencia_Valor", "135260000012345 10/03/2026 14:31:00"},
        {"nfe-homologacao", A4, "Parametros", "nProt", "135260000012345"},
        {"nfe-homologacao", A4, "Parametros", "ChaveAcesso_Descricao", "CHAVE DE ACESSO"},
        {"nfe-homologacao", A4, "Parametros", "poscanhoto", "0"},
        {"nfe-homologacao", A4, "Parametros", "Desconto", "VALOR"},
        {"nfe-homologacao", A4, "Parametros", "TotalLiquido", "TOTAL"},
        {"nfe-homologacao", A4, "Parametros", "QrCodeLateral", "<null>"},
        {"nfe-cancelada", A4, "Parametros", "Mensagem0", "SEM VALOR FISCAL\r\nNFE CANCELADA\n\r"},
        {"nfe-cancelada", A4, "Parametros", "Contingencia_Descricao",
         "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"},
        {"nfe-denegada", A4, "Parametros", "Mensagem0", "SEM VALOR FISCAL\r\nNFe DENEGADA pelo Fisco\n\r"},
        {"nfe-denegada", A4, "Parametros", "Contingencia_Descricao", "PROTOCOLO DE DENEGAÇÃO DE USO"},
        {"nfe-contingencia-fs", A4, "Parametros", "Contingencia_ID", test::ChaveContingenciaTeste},
        {"nfe-contingencia-fs", A4, "Parametros", "Contingencia_Descricao", "DADOS DA NF-E"},
        {"nfe-contingencia-fs", A4, "Parametros", "Contingencia_Valor",
         "3526 0311 2223 3300 0181 1000 0000 0100 1235"},
        {"nfe-contingencia-fs", A4, "Parametros", "ConsultaAutenticidade", ""},
        {"nfe-contingencia-fs", A4, "Parametros", "Mensagem0",
         "SEM VALOR FISCAL\r\nSem Autorização de Uso da SEFAZ\n\r"},
        {"nfce", NFCe, "Parametros", "Mensagem0", ""},
        {"nfce", NFCe, "Parametros", "DescricaoViaEstabelec", "Via Estabelecimento"},
        {"nfce", NFCe, "Parametros", "QrCodeLateral", "N"},
        {"nfce", NFCe, "Parametros", "poscanhoto", ""},
        {"nfce", NFCe, "Parametros", "ImprimeDescAcrescItem", "1"},
        {"nfce", NFCe, "Parametros", "QtdeItens", "1"},
        {"nfce-offline", NFCe, "Parametros", "ChaveAcesso_Descricao", "<null>"},
        {"nfce-offline", NFCe, "Parametros", "Contingencia_Valor", " "},
        {"nfce-offline", NFCe, "Parametros", "Mensagem0", "Sem Autorização de Uso da SEFAZ\n\r"},
    });
}

TEST(DanfeDatasets, ResumoDoCanhotoEMarcaDagua) {
    verificar({{"nfe-homologacao", A4, "Parametros", "ResumoCanhoto",
                "Emissão: 10/03/2026  Dest/Reme: COMERCIAL DESTINO S/A  Valor Total: 75,00"}},
              [](DanfeOpcoes&) {});
    verificar({{"nfe-homologacao", A4, "Parametros", "Mensagem0", "SEM VALOR FISCAL\n\rCÓPIA"},
               {"nfce", NFCe, "Parametros", "Mensagem0", ""}},
              [](DanfeOpcoes& o) { o.MarcaDaguaMSG = "CÓPIA"; });
}

TEST(DanfeDatasets, ProtocoloDoComponente) {
    verificar({{"nfe-homologacao", A4, "Parametros", "nProt", "135000000000999"},
               {"nfe-homologacao", A4, "Parametros", "dhRecbto", "10/04/2024 10:20:30"},
               {"nfe-homologacao", A4, "Parametros", "Contingencia_Valor",
                "135000000000999 - 10/04/2024 10:20:30"}},
              [](DanfeOpcoes& o) { o.Protocolo = "135000000000999 - 10/04/2024 10:20:30"; });
    verificar({{"nfe-homologacao", A4, "Parametros", "nProt", "135000000000999"},
               {"nfe-homologacao", A4, "Parametros", "dhRecbto", "30/12/1899"}},
              [](DanfeOpcoes& o) { o.Protocolo = " 135000000000999 "; });
    // Cancelled by the caller although the document says authorised.
    verificar({{"nfe-homologacao", A4, "Parametros", "Mensagem0", "SEM VALOR FISCAL\r\nNFE CANCELADA\n\r"}},
              [](DanfeOpcoes& o) { o.Cancelada = true; });
}

TEST(DanfeDatasets, ItensTotaisEPagamentos) {
    verificar({
        {"nfce", NFCe, "DadosProdutos", "CProd", "0001"},
        {"nfce", NFCe, "DadosProdutos", "Quantidade", "0,512"},
        {"nfce", NFCe, "DadosProdutos", "ValorUnitario", "14,90"},
        {"nfce", NFCe, "DadosProdutos", "VProd", "7,63"},
        {"nfce", NFCe, "DadosProdutos", "CST", "102"},
        {"nfce", NFCe, "CalculoImposto", "VNF", "7,63"},
        {"nfce", NFCe, "Pagamento", "tPag", "Dinheiro  "},
        {"nfce-cpf", NFCe, "Pagamento", "tPag", "Cartão de Crédito Visa "},
        {"nfce-cpf", NFCe, "Pagamento", "CNPJ", "11.222.333/0001-81"},
        {"nfce-cpf", NFCe, "Pagamento", "tPag", "Troco R$", 1},
        {"nfce-cpf", NFCe, "Pagamento", "vPag", "10", 1},
        {"nfce-cpf", NFCe, "CalculoImposto", "vTotPago", "60"},
        {"nfe-homologacao", A4, "DadosProdutos", "CST", "00"},
        {"nfe-homologacao", A4, "DadosProdutos", "ChaveNFe",
         "NFe35260311222333000181550010000010011123456783"},
        {"nfe-homologacao", A4, "Transportador", "XNome", "TRANSPORTES RAPIDOS LTDA"},
        {"nfce", NFCe, "InformacoesAdicionais", "LinhasOBS", "0"},
        {"nfe-homologacao", A4, "InformacoesAdicionais", "LinhasOBS", "1"},
        {"nfe-contingencia-fs", A4, "InformacoesAdicionais", "OBS",
         "Pedido 4471\r\n entrega em horário comercialDANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE "
         "PROBLEMAS "
         "TÉCNICOS\r\n"},
        {"nfe-310", A4, "Fatura", "Pagamento", "PAGAMENTO A PRAZO"},
    });
}

TEST(DanfeDatasets, DetalhesDosItens) {
    verificar({
        {"nfe-itens", A4, "DadosProdutos", "DescricaoProduto",
         "Café torrado & moído 500g\r\nLOTE: L2026\r\nQTD: 10,00\r\nFAB: 05/01/2026\r\nVAL: "
         "05/01/2027\r\n\r\n"
         "CÓD. PRODUTO ANP: 320102001\r\nUF DE CONSUMO: SP\r\n"},
        {"nfe-itens", A4, "DadosProdutos", "DescricaoProduto",
         "AUTOMOVEL SEDAN 1.0\r\nCHASSI: 9BWZZZ377VT004251\r\nNOME DA COR: BRANCO\r\nNÚMERO DE SÉRIE: "
         "AB1234567\r\n"
         "COMBUSTÍVEL: 16 - ALCOOL/GASOLINA\r\nNÚMERO DO MOTOR: MOT123456\r\nANO DO MODELO: 2026\r\n"
         "ANO DE FABRICAÇÃO: 2026\r\n",
         1},
        // Layout 4.00 medicines print the ANVISA code, never lot and dates.
        {"nfe-itens", A4, "DadosProdutos", "DescricaoProduto",
         "DIPIRONA 500MG CX 10\r\nC.P. ANVISA 1234567890123\r\nPMC: R$15,90\r\n\r\nLOTE: L2026\r\nQTD: "
         "10,00\r\n"
         "FAB: 05/01/2026\r\nVAL: 05/01/2028\r\n",
         2},
        {"nfe-itens", A4, "InformacoesAdicionais", "OBS",
         "CTe Ref.:(3526 0311 2223 3300 0181 5700 1000 0000 0110 0000 0019), ECF Ref.:(modelo: 2D ECF: 001 "
         "COO: "
         "000123)\r\nRegime: Regime especial 12/2026\r\n PROCESSO OU ATO CONCESSÓRIO Nº: 1234567 - ORIGEM: "
         "SEFAZ\r\n"
         " Pedido 4471\r\n entrega em horário comercial\r\n"},
    });
    // A receipt prints no specific details.
    verificar({{"nfe-itens", NFCe, "DadosProdutos", "DescricaoProduto", "AUTOMOVEL SEDAN 1.0", 1}});
    verificar({{"nfe-itens", A4, "DadosProdutos", "DescricaoProduto",
                "AUTOMOVEL SEDAN 1.0 - CHASSI: 9BWZZZ377VT004251 - NOME DA COR: BRANCO - NÚMERO DE SÉRIE: "
                "AB1234567 - "
                "COMBUSTÍVEL: 16 - ALCOOL/GASOLINA - NÚMERO DO MOTOR: MOT123456 - ANO DO MODELO: 2026 - "
                "ANO DE FABRICAÇÃO: 2026 - ",
                1}},
              [](DanfeOpcoes& o) { o.QuebraLinhaEmDetalhamentos = false; });
}

TEST(DanfeDatasets, OpcoesDoComponente) {
    // Taxable and commercial units differ: two lines each.
    verificar({{"nfce", A4, "DadosProdutos", "Unidade", "KG"},
               {"nfe-homologacao", A4, "DadosProdutos", "Quantidade", "2,00"}},
              [](DanfeOpcoes& o) { o.ImprimeValor = TImprimirUnidQtdeValor::iuComercialETributavel; });
    verificar({{"nfce", NFCe, "Parametros", "QtdeItens", "1"},
               {"nfce", NFCe, "CalculoImposto", "vTroco", "5"},
               {"nfce", NFCe, "CalculoImposto", "vTotPago", "12,63"},
               {"nfce", NFCe, "Pagamento", "tPag", "Troco R$", 1},
               {"nfce", NFCe, "Pagamento", "vPag", "5", 1}},
              [](DanfeOpcoes& o) {
                  o.ImprimeItens = false;
                  o.vTroco = Currency::fromUnits(5);
              });
    verificar({{"nfe-homologacao", A4, "CalculoImposto", "VTotTrib", "<null>"},
               {"nfce", NFCe, "CalculoImposto", "VTotTrib", "0"}},
              [](DanfeOpcoes& o) { o.ImprimeTributos = TfisTributos::trbNenhum; });
    verificar({{"nfe-homologacao", A4, "Emitente", "XNome", "Boa Vizinhança"},
               {"nfe-homologacao", A4, "Emitente", "DADOS_ENDERECO",
                "Rua das Flores, 120 - Centro - SAO PAULO - SP - CEP: 01001-000\r Fone: "
                "(11)3333-4444\rwww.loja.com.br"}},
              [](DanfeOpcoes& o) {
                  o.ImprimeNomeFantasia = true;
                  o.Site = " www.loja.com.br ";
              });
}

TEST(DanfeDatasets, SemLinhasQuandoNaoHaDados) {
    DanfeDatasets d;
    DanfeOpcoes o;
    o.Classe = NFCe;
    d.CarregaDadosNFe(test::AmostraDanfe("nfce"), o);
    EXPECT_EQ(d.dataset("LocalRetirada").recordCount(), 0);
    EXPECT_EQ(d.dataset("Duplicatas").recordCount(), 0);
    EXPECT_EQ(d.dataset("Fatura").recordCount(), 0);
    o.Classe = A4;
    d.CarregaDadosNFe(test::AmostraDanfe("nfe-homologacao"), o);
    EXPECT_EQ(d.dataset("DadosProdutos").recordCount(), 3);
    EXPECT_EQ(d.dataset("Fatura").recordCount(), 1);
    EXPECT_EQ(d.dataset("Pagamento").recordCount(), 0); // only with the payment block
    // Each filling starts afresh.
    d.CarregaDadosNFe(test::AmostraDanfe("nfe-homologacao"), o);
    EXPECT_EQ(d.dataset("DadosProdutos").recordCount(), 3);
}

TEST(DanfeTextos, Formatos) {
    struct {
        std::string obtido, esperado;
    } casos[] = {
        {TextoMoeda(Currency::fromDoubleHalfEven(1234.5)), "1.234,50"},
        {TextoCNPJCPF("12345678909"), "123.456.789-09"},
        {TextoCNPJCPF("191"), "000.000.001-91"},
        {TextoCNPJCPF(""), ""},
        {TextoCNPJ14(""), "00.000.000/0000-00"},
        {TextoCEP(1310100), "01310-100"},
        {TextoCEP(73760), "73760-000"},
        {TextoCEP(123), "00123-000"},
        {TextoFone("0"), ""},
        {TextoFone("33334444"), "3333-4444"},
        {TextoFone("987654321"), "98765-4321"},
        {TextoFone("1133334444"), "(11)3333-4444"},
        {TextoFone("0800 123 4567"), "0800-123-4567"},
        {TextoFone("11987654321"), "(11)98765-4321"},
        {TextoFone("551133334444"), "+55(11)3333-4444"},
        {TextoFone("5511987654321"), "+55(11)98765-4321"},
        {TextoFone("55011987654321"), "+55(11)98765-4321"},
        {NomeLugarNormalizado("São João d'Aliança"), "SAO JOAO D'ALIANCA"},
        {NomeLugarNormalizado("Itaú de Minas/MG"), "ITAU DE MINAS MG"},
        {CortarTexto("ÁÉÍÓÚ", 3), "ÁÉÍ"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.obtido, c.esperado);
}
