#include "tests/nfce/VendaTeste.h"

#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfe/transmission/TestPki.h"

#include <openssl/evp.h>

#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv::nfce::teste {

Currency v(const char* t) { return *Currency::parsePoint(t); }

DateTime quando(int a, int m, int d, int h, int mi, int s) { return *DateTime::fromParts({a, m, d, h, mi, s, 0}); }

// Independent of our code: OpenSSL's SHA-1 in upper-case hex.
std::string sha1(const std::string& s) { return test::sha1Hex(s); }

TDadosMinhaEmpresa empresa(const std::string& uf) {
    TDadosMinhaEmpresa e;
    e.CnpjCpf = "12.345.678/0001-95";
    e.InscEstadual = "110.042.490.114"; // with SP's check digits
    e.RazaoSocial = "MERCADO BOA VIZINHANCA LTDA";
    e.NomeFantasia = "Boa Vizinhança";
    e.Telefone = "1133334444";
    e.Cep = "01001-000";
    e.Logradouro = "Rua das Flores";
    e.Numero = "120";
    e.Bairro = "Centro";
    e.Cod_Munic = "3550308";
    e.Cidade = "São Paulo";
    e.Uf = uf;
    e.Regime = "Simples Nacional";
    e.sequencial_CSC = " 1 ";
    e.CSC = CSC + " ";
    e.ambiente_NFCe = "H";
    if (uf == "RS") {
        e.Cep = "90010-000";
        e.Cod_Munic = "4314902";
        e.Cidade = "Porto Alegre";
        e.InscEstadual = "224/3658792";
    }
    return e;
}

namespace {

void item(TClassRegistroCompleto& r, int ref, const char* qtd, double unitario) {
    TClassRegistroItem& it = r.ListaRegistroItem.append();
    it.Produto_Ref = ref;
    it.Produto_Desc = "PRODUTO " + std::to_string(ref);
    it.Ean = "SEM GTIN";
    it.Ncm = "19059090";
    it.Operacao = "5.102";
    it.Unidade = "UN";
    it.Quantidade = v(qtd);
    it.ValorUnitario = unitario;
    it.Cst_Icms = "0102";
    it.Cst_Pis = "49";
    it.Cst_Cofins = "49";
}

TTipoDocumentoNFCe tipoDocumento(int ref) {
    if (ref == 2)
        return {"03", "1", "11.222.333/0001-81", "01"};
    return {"01", "", "", ""};
}

} // namespace

TClassRegistroCompleto venda(int itens) {
    TClassRegistroCompleto r;
    r.Referencia = 501;
    TClassRNotaFiscal& nf = r.ListaRNotaFiscal.append();
    nf.Referencia = 900;
    nf.Numero = 42;
    nf.Serie = "1";
    nf.Modelo = "65";
    nf.Cfop_Desc = "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS";
    nf.DataCadastro = quando(2026, 12, 14);
    nf.DataSaida = quando(2026, 12, 14, 9, 5, 3);
    nf.TipoRegistro = "C";
    nf.ModeloRegistro = "IT";
    nf.TipoConsumidor = "1";
    nf.PresencaConsumidor = "1";
    nf.Registro_Ref = 501;
    nf.Ambiente = "P"; // production in the header; the service's environment rules
    // 60.00 over the lines whatever their count.
    const int centavos = 6000 / itens;
    for (int i = 1; i <= itens; ++i)
        item(r, i, "1", (i == itens ? 6000 - centavos * (itens - 1) : centavos) / 100.0);
    TClassRegistro& dinheiro = r.ListaRegistro.append();
    dinheiro.TipoDocumento_Ref = 1;
    dinheiro.ValorTotal = v("50.00");
    dinheiro.Troco = v("20.00");
    dinheiro.Vencimento = quando(2026, 12, 14, 9, 5, 3);
    TClassRegistro& cartao = r.ListaRegistro.append();
    cartao.TipoDocumento_Ref = 2;
    cartao.ValorTotal = v("10.00");
    cartao.Vencimento = quando(2026, 12, 14);
    cartao.TEF_NSU = "123456";
    return r;
}

TParametrosMontagem parametros() {
    TParametrosMontagem p;
    p.VersaoSistema = "Quorvel 1.0";
    p.Agora = quando(2026, 12, 14, 9, 5, 10); // the station's clock, a few seconds after the sale's exit
    p.BuscarTipoDocumento = tipoDocumento;
    p.RespTec = {"11222333000181", "Suporte Quorvel", "suporte@quorvel.com.br", "1133334444"};
    return p;
}

TConfiguracaoNFCe configuracao(const std::filesystem::path& dir, std::string servicos,
                               const std::string& uf) {
    const std::string qr = "URL-QRCode=" + BaseQR + "\r\nURL-QRCode_2.00=" + BaseQR +
                           "2\r\nURL-ConsultaNFCe=https://consulta.exemplo/nfce\r\n";
    const std::string secao = "[NFCe_" + uf + "_H]\r\n";
    if (servicos.find(secao) == std::string::npos)
        servicos += secao + qr;
    else
        servicos = text::replaceAll(servicos, secao, secao + qr);
    std::filesystem::create_directories(dir);
    const std::filesystem::path ini = dir / "servicos.ini";
    std::ofstream(ini, std::ios::binary) << servicos;
    TConfiguracaoNFCe c;
    c.ArquivoPFX = test::TestPki::get().empresaPfx.string();
    c.SenhaPFX = test::TestPki::get().senha;
    c.DirSchema = QUORVEL_SCHEMA_DIR;
    c.PastaNFe = (dir / "nfe").string();
    c.IniServicos = ini.string();
    return c;
}

void configurar(TQvNFe& qv, const std::filesystem::path& dir, std::string servicos, const std::string& uf) {
    ConfigurarQV(qv, empresa(uf), configuracao(dir, std::move(servicos), uf));
    // Quicker than a station's, and a fixed zone for the dates written.
    qv.Configuracoes().WebServices().setTimeOut(4000);
    qv.Configuracoes().WebServices().TimeZoneConf = {nfe::TTimeZoneModoDeteccao::tzManual, "-03:00"};
}

} // namespace qv::nfce::teste
