#include "printing/boleto/TDmBoleto.h"

#include <fstream>
#include <sstream>

#include "data/base/JulgamentoResposta.h"
#include "data/classes/DataObjectJson.h"
#include "data/classes/entidades/TClassAtualizaArquivo.h"
#include "data/classes/entidades/TClassBoleto.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"
#include "platform/dataset/JsonRows.h"
#include "printing/boleto/RegrasBoleto.h"
#include "printing/boleto/ValoresBoleto.h"
#include "records/data/TDmRegistroCompleto.h"

namespace qv {

namespace {

constexpr DescritorEntidade kBoleto{"uDmBoleto", "Boleto/", Ramo::Fixo, 2, "Boleto", "Boleto/"};
constexpr int TabelaRemessa = 76, TabelaRetorno = 77;

// A field's text on the current row; empty when the table has no rows or no such field.
std::string texto(Dataset& t, std::string_view campo) {
    if (!t.isActive() || t.isEmpty() || t.fieldIndex(campo) < 0)
        return {};
    return t.fieldByName(campo).asString();
}
int inteiro(Dataset& t, std::string_view campo) {
    if (!t.isActive() || t.isEmpty() || t.fieldIndex(campo) < 0)
        return 0;
    return t.fieldByName(campo).asInteger();
}
Currency dinheiroBoleto(Dataset& t, std::string_view campo) {
    if (!t.isActive() || t.isEmpty() || t.fieldIndex(campo) < 0)
        return Currency();
    return t.fieldByName(campo).asCurrency();
}
DateTime data(Dataset& t, std::string_view campo) {
    if (!t.isActive() || t.isEmpty() || t.fieldIndex(campo) < 0)
        return DateTime();
    return t.fieldByName(campo).asDateTime();
}

// A value from the server that becomes part of a file name.
std::string paraNomeArquivo(std::string_view s) {
    std::string d;
    for (char c : s)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-')
            d += c;
    return d;
}

// MIME Base64: lines of 76 characters joined by CRLF.
std::string base64Mime(std::string_view bytes) {
    const std::string b = base64::encode(bytes);
    std::string out;
    for (std::size_t i = 0; i < b.size(); i += 76)
        out += (i ? "\r\n" : "") + b.substr(i, 76);
    return out;
}

} // namespace

TDmBoleto::TDmBoleto()
    : TDmEntidade(kBoleto), DmBanco(std::make_unique<TDmBanco>()),
      DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()),
      DmMinhaEmpresa(std::make_unique<TDmMinhaEmpresa>()), DmEmpresa(std::make_unique<TDmEmpresa>()),
      DmEmpresaEndereco(std::make_unique<TDmEmpresaEndereco>()) {
    QvBoleto1.QvBoletoFC = &QvBoletoReport1;
    QvBoletoReport1.QvBoleto = &QvBoleto1;
    DefinirCampoMemTable(TabelaRemessa, memTable(SlotRemessa));
    DefinirCampoMemTable(TabelaRetorno, memTable(SlotRetorno));
    memTable(SlotRemessa).open();
    memTable(SlotRetorno).open();
    DmMinhaEmpresa->Buscar("");
}

TDmBoleto::~TDmBoleto() = default;

bool TDmBoleto::AlterarNossoNumero(TClassBoleto& oBoleto) {
    return AlterarPost("BoletoNossoNumero", &oBoleto, nullptr, nullptr, "");
}

bool TDmBoleto::AlterarNumRemessa(TClassBoleto& oBoleto) {
    return AlterarPost("BoletoRemessa", &oBoleto, nullptr, nullptr, "");
}

bool TDmBoleto::ultimoBoleto(const std::string& RegistroRef) {
    if (!Buscar("registroref=" + RegistroRef + "&order=referencia"))
        return false;
    Dataset& t = memTable(SlotBoleto);
    if (!t.isActive() || t.isEmpty())
        return false;
    t.last();
    return true;
}

void TDmBoleto::CancelarBoleto(const std::string& RegistroRef) {
    // Without a boleto there is nothing to cancel: an empty reference would
    // reach the server as boleto 0.
    if (!ultimoBoleto(RegistroRef))
        return;
    Dataset& t = memTable(SlotBoleto);
    if (inteiro(t, "Referencia") < 1)
        return;
    TClassBoleto b;
    b.Referencia = inteiro(t, "Referencia");
    b.NumeroRemessa_Cobranca = inteiro(t, "NumeroRemessa_Cobranca");
    b.NumeroRemessa_Cancelamento = -1;
    AlterarNumRemessa(b);
}

bool TDmBoleto::isSegundaVia(const std::string& RegistroRef) {
    FSegundaVia = false;
    if (ultimoBoleto(RegistroRef)) {
        Dataset& t = memTable(SlotBoleto);
        FSegundaVia = inteiro(t, "Referencia") >= 1 && inteiro(t, "NumeroRemessa_Cancelamento") == 0;
    }
    return FSegundaVia;
}

bool TDmBoleto::acaoServidor(const std::string& resource) {
    TestarConexao();
    RESTResponseX = cliente().Executar("GET", resource);
    const RespostaRest& r = RESTResponseX;
    if (r.erroTransporte) {
        Exibir(msg::SemInternet, {r.mensagemErro});
        return false;
    }
    const Escrita e = julgarEscrita(r.status, r.texto);
    if (!r.status2xx() || e.falhou()) {
        Exibir(msg::AlertaTexto, {e.mensagemUsuario.empty() ? textoDoErro(r.texto) : e.mensagemUsuario});
        return false;
    }
    return true;
}

bool TDmBoleto::GerarBoletoQV(const std::string& AID, bool segundaVia) {
    return acaoServidor(std::string(segundaVia ? "GerarBoletoQV2Via/" : "GerarBoletoQV/") + AID + "/" + RefCliente());
}

bool TDmBoleto::EnviarEmailBoletoQV(const std::string& AID) {
    return acaoServidor("EnviarEmailBoletoQV/" + AID + "/" + RefCliente());
}

TQvBoleto* TDmBoleto::CarregarBoletoQV(int VReferencia) {
    if (VReferencia < 1)
        return nullptr;
    const std::string ref = std::to_string(VReferencia);
    Buscar("registroref=" + ref + "&remessacancelamento=0");
    DmRegistroCompleto->Buscar("id=" + ref);
    Dataset& boletos = memTable(SlotBoleto);
    if (!boletos.isActive() || boletos.isEmpty() || inteiro(boletos, "Referencia") < 1)
        return nullptr;
    // The newest live boleto of the installment is the one to print.
    boletos.last();
    Dataset& registro = DmRegistroCompleto->memTable(TDmRegistroCompleto::SlotRegistro);
    if (!registro.isActive() || registro.isEmpty())
        return nullptr;
    DmBanco->Buscar("id=" + std::to_string(inteiro(registro, "Banco_Ref")));
    DmEmpresa->Buscar("id=" + std::to_string(inteiro(registro, "Empresa_Ref")));
    DmEmpresaEndereco->Buscar("codempresa=" + std::to_string(inteiro(registro, "Empresa_Ref")));
    ConfigurarQV(QvBoleto1);
    CarregarDadosQV(QvBoleto1);
    return &QvBoleto1;
}

void TDmBoleto::ConfigurarQV(TQvBoleto& b) {
    Dataset& banco = DmBanco->memTable(1);
    Dataset& minha = DmMinhaEmpresa->memTable(1);
    const TFuncoesAdicionais& f = FuncoesAdicionais;
    const std::filesystem::path apoio = userFolder() / "NFCe" / "Arquivos";

    TQvBoletoFCFR& r = *b.QvBoletoFC;
    r.QvBoleto = &b;
    r.CalcularNomeArquivoPDFIndividual = false;
    r.LayOut = static_cast<TQvBoletoLayOut>(f.STR_INT(texto(banco, "ModeloImpBoleto")));
    r.FastReportFile = apoio / "Boleto.fr3";
    r.DirLogo = apoio / "LogoBoleto";
    r.MostrarPreview = false;
    r.MostrarProgresso = false;

    b.LayoutRemessa = f.STR_INT(texto(banco, "LayoutBoleto")) == 1 ? TQvLayoutRemessa::c240 : TQvLayoutRemessa::c400;
    b.Homologacao = false;
    b.ImprimirMensagemPadrao = true;
    b.LeCedenteRetorno = true;
    b.LerNossoNumeroCompleto = false;
    b.RemoveAcentosArqRemessa = true;

    TQvCedente& c = b.Cedente;
    c.Agencia = texto(banco, "Agencia");
    c.AgenciaDigito = texto(banco, "DigitoAG");
    c.Conta = texto(banco, "Conta");
    c.ContaDigito = texto(banco, "DigitoConta");
    c.DigitoVerificadorAgenciaConta = texto(banco, "DigitoAgenciaConta");
    c.Convenio = texto(banco, "Convenio");
    c.Modalidade = texto(banco, "Carteira");
    c.CodigoCedente = texto(banco, "CodigoNoBanco");
    c.CodigoTransmissao = boleto::codigoTransmissao({text::trim(texto(banco, "Numero")), c.Agencia, c.AgenciaDigito,
                                                     c.Conta, c.ContaDigito, c.CodigoCedente,
                                                     texto(banco, "CodigoTransmissao")});
    // The bank's web-service credentials stay with the back end, which
    // registers the boletos; this program never calls the bank.
    c.CedenteWS = {};
    c.CedenteWS.IndicadorPix = text::upper(text::trim(texto(banco, "IndicadorPix"))) == "SIM";

    c.TipoInscricao = text::digitsOnly(texto(minha, "CnpjCpf")).size() == 14 ? TQvPessoa::pJuridica : TQvPessoa::pFisica;
    c.TipoDocumento = 1;
    c.CNPJCPF = texto(minha, "CnpjCpf");
    c.Nome = texto(minha, "RazaoSocial");
    c.FantasiaCedente = texto(minha, "NomeFantasia");
    c.Logradouro = texto(minha, "Logradouro");
    c.NumeroRes = texto(minha, "Numero");
    c.Complemento = texto(minha, "Complemento");
    c.Bairro = texto(minha, "Bairro");
    c.Cidade = texto(minha, "Cidade");
    c.UF = texto(minha, "Uf");
    c.CEP = texto(minha, "Cep");
    c.Telefone = texto(minha, "Telefone");

    b.Banco.Numero = f.PreZeros(texto(banco, "Numero"), 3);
    b.Banco.TipoCobranca = TQvBoleto::GetTipoCobranca(texto(banco, "Numero"), texto(banco, "Carteira"));
    b.Banco.CIP.clear();
    b.Banco.DensidadeGravacao.clear();
    b.Banco.LocalPagamento = texto(banco, "LocalPagamento");
}

void TDmBoleto::CarregarDadosQV(TQvBoleto& b) {
    Dataset& boleto = memTable(SlotBoleto);
    Dataset& registro = DmRegistroCompleto->memTable(TDmRegistroCompleto::SlotRegistro);
    Dataset& banco = DmBanco->memTable(1);
    Dataset& empresa = DmEmpresa->memTable(1);
    Dataset& endereco = DmEmpresaEndereco->memTable(1);
    if (endereco.isActive() && !endereco.isEmpty())
        endereco.first();

    TQvTitulo& t = b.CriarTituloNaLista();
    t.Carteira = texto(banco, "Carteira");
    t.NossoNumero = texto(boleto, "NossoNumero");
    t.DataProcessamento = data(boleto, "DataImpressao");
    t.DiasDeProtesto = inteiro(boleto, "DiasProtesto");
    t.ValorDocumento = dinheiroBoleto(boleto, "Valor");
    t.Vencimento = data(boleto, "Vencimento");
    t.DataDocumento = data(registro, "DataCadastro");
    t.NumeroDocumento = text::trim(texto(registro, "Documento")).empty() ? texto(registro, "Referencia")
                                                                          : texto(registro, "Documento");
    t.SeuNumero = texto(registro, "Referencia");
    t.EspecieDoc = boleto::especieDoc(texto(banco, "EspecieDocumento"));
    t.Aceite = false;

    TQvSacado& s = t.Sacado;
    s.NomeSacado = texto(empresa, "RazaoSocial");
    const auto doc = boleto::documentoSacado(texto(empresa, "Cnpj"), texto(empresa, "Cpf"));
    s.CNPJCPF = doc.digitos;
    s.Pessoa = doc.pessoa;
    s.Logradouro = texto(endereco, "Logradouro");
    s.Numero = texto(endereco, "Numero");
    s.Bairro = texto(endereco, "Bairro");
    s.Cidade = texto(endereco, "Cidade");
    s.UF = texto(endereco, "Estado");
    s.CEP = text::digitsOnly(texto(endereco, "Cep"));
    s.Email = texto(endereco, "email");
    s.SacadoAvalistaPessoa = TQvPessoa::pNenhum;

    t.LocalPagamento = texto(banco, "LocalPagamento");
    t.ValorMoraJuros = boleto::valorMoraJuros(t.ValorDocumento, dinheiroBoleto(banco, "JurosMes"));
    t.ValorDesconto = dinheiroBoleto(banco, "DescontoMes");
    t.DataMoraJuros = boleto::dataMoraJuros(t.Vencimento, inteiro(banco, "DiasJuros"));
    t.DataMulta = t.DataMoraJuros;
    t.DataDesconto = boleto::dataDesconto(t.Vencimento, inteiro(banco, "DiasDesconto"));
    t.TipoDesconto = boleto::tipoDesconto(t.ValorDesconto, texto(banco, "TipoDesconto"));
    t.DataAbatimento = t.Vencimento.addDays(inteiro(banco, "DiasProtesto") + 30);
    t.ValorAbatimento = Currency();
    t.PercentualMulta = dinheiroBoleto(banco, "Multa");
    t.Instrucao1.clear();
    t.Instrucao2.clear();
    t.QtdePagamentoParcial = 1;
    t.Mensagem.clear();
    if (!text::trim(texto(banco, "Obs")).empty())
        t.Mensagem.push_back(texto(banco, "Obs"));
    t.Verso = false;
}

bool TDmBoleto::GerarPDFBoletoQVNovo(const std::string& AID, bool Abrir) {
    ultimoErro_.clear();
    arquivoPdf_.clear();
    try {
        const std::filesystem::path pasta = userFolder() / "Boleto";
        std::filesystem::create_directories(pasta);
        TQvBoleto* b = CarregarBoletoQV(FuncoesAdicionais.STR_INT(AID));
        if (!b || b->ListadeBoletos.empty()) {
            ultimoErro_ = "Boleto do registro " + AID + " não encontrado.";
            return false;
        }
        // The title just loaded: the list keeps those of earlier calls too.
        const TQvTitulo& titulo = b->ListadeBoletos.back();
        const std::filesystem::path arquivo =
            pasta / ("Boleto_" + paraNomeArquivo(titulo.NossoNumero) + "_" +
                     std::to_string(FuncoesAdicionais.STR_INT(b->Banco.Numero)) + ".pdf");
        b->QvBoletoFC->NomeArquivo = arquivo;
        auto gerado = b->QvBoletoFC->GerarPDF(titulo);
        if (!gerado) {
            ultimoErro_ = gerado.error().message;
            return false;
        }
        arquivoPdf_ = arquivo;
        if (Abrir && std::filesystem::exists(arquivo))
            TFuncoesApoio::Open(arquivo.string());
        return true;
    } catch (const std::exception& e) {
        ultimoErro_ = e.what();
        return false;
    }
}

std::optional<bool> TDmBoleto::GerarRemessaBoletoQV(const std::vector<std::string>& strLista,
                                                   const EscolhaSalvar& escolher) {
    const std::string ids = boleto::listaIds(strLista);
    const std::string sugestao = currentClock().now().format("yyyymmdd") + ".rem";
    const std::string destino =
        escolher ? escolher("Salvar Arquivo Remessa", sugestao,
                            "Arquivos Remessa (*.rem)|*.rem|Todos os Arquivos (*.*)|*.*")
                 : std::string();
    if (text::trim(destino).empty())
        return std::nullopt;
    TDmRegistroCompleto dm;
    return dm.SalvarArquivo("GerarRemessaBoletoQV/" + ids + "/" + RefCliente(), "Remessa", false, false, destino);
}

std::unique_ptr<TClassAtualizaArquivo> TDmBoleto::RetornaArquivo(const std::string& nome, int VRefBanco) {
    const std::filesystem::path caminho(nome);
    std::error_code erro;
    if (!std::filesystem::is_regular_file(caminho, erro))
        return nullptr;
    std::ifstream in(caminho, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    auto o = std::make_unique<TClassAtualizaArquivo>();
    o->Referencia = VRefBanco;
    o->NomeArquivo = caminho.filename().string();
    o->Arquivo = base64Mime(ss.str());
    return o;
}

bool TDmBoleto::postar(const std::string& resource, const std::string& corpo, int slot, bool mostrarErro) {
    TestarConexao();
    const RespostaRest r = cliente().Executar("POST", resource, corpo);
    if (r.erroTransporte) {
        if (mostrarErro)
            Exibir(msg::SemInternet, {r.mensagemErro});
        return false;
    }
    if (slot > 0) {
        const Leitura l = julgarLeitura(r.status, r.texto);
        if (l == Leitura::Falha || l == Leitura::NaoJson) {
            if (mostrarErro)
                Exibir(msg::AlertaTexto, {textoDoErro(r.texto)});
            return false;
        }
        Dataset& t = memTable(slot);
        if (l == Leitura::Vazio) {
            t.emptyDataset();
            return true;
        }
        return loadJsonRows(t, r.texto).ok();
    }
    const Escrita e = julgarEscrita(r.status, r.texto);
    if (!r.status2xx() || e.falhou()) {
        if (mostrarErro)
            Exibir(msg::AlertaTexto, {textoDoErro(r.texto)});
        return false;
    }
    return true;
}

bool TDmBoleto::CarregarRetornoBoletoQV(const std::string& Arq, int VRefBanco) {
    try {
        auto arquivo = RetornaArquivo(Arq, VRefBanco);
        if (!arquivo)
            arquivo = std::make_unique<TClassAtualizaArquivo>();
        arquivo->BaseDadosCliente = config()->RefCliente;
        arquivo->ReferenciaLogin = config()->ReferenciaLogin;
        return postar("CarregarRetornoBoletoQV/", toJson(*arquivo), SlotRetorno, true);
    } catch (const AcaoAbortada&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDmBoleto::ExecutarRetornoBoletoQV(int vRegistro_Ref, Currency vValor, Currency vJuros,
                                        DateTime vDataPagamento) {
    try {
        TClassBoletoRetorno r;
        r.Referencia = FuncoesAdicionais.STR_INT(config()->RefUsuario);
        r.BaseDadosCliente = config()->RefCliente;
        r.ReferenciaLogin = config()->ReferenciaLogin;
        r.Registro_Ref = vRegistro_Ref;
        r.Valor = vValor;
        r.Juros = vJuros;
        r.DataPagamento = vDataPagamento;
        return postar("ExecutarRetornoBoletoQV/", toJson(r), 0, false);
    } catch (const AcaoAbortada&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qv
