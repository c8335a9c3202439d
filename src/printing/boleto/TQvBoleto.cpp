#include "printing/boleto/TQvBoleto.h"

#include "data/common/FuncoesAdicionais.h"
#include "platform/Text.h"
#include "printing/boleto/Bancos.h"
#include "printing/boleto/CodigoBarras.h"
#include "printing/boleto/FichaBoleto.h"

namespace qv {

namespace {

std::string documento(const std::string& digitos) {
    if (digitos.size() == 14)
        return digitos.substr(0, 2) + "." + digitos.substr(2, 3) + "." + digitos.substr(5, 3) + "/" +
               digitos.substr(8, 4) + "-" + digitos.substr(12);
    if (digitos.size() == 11)
        return digitos.substr(0, 3) + "." + digitos.substr(3, 3) + "." + digitos.substr(6, 3) + "-" +
               digitos.substr(9);
    return digitos;
}

std::string juntar(std::initializer_list<std::string> partes, const char* sep) {
    std::string s;
    for (const auto& p : partes) {
        const std::string t = text::trim(p);
        if (!t.empty())
            s += (s.empty() ? "" : sep) + t;
    }
    return s;
}

// "CNPJ/CPF 123..." only when there is a number: a bare label reads as a
// field the shop forgot to fill on the slip.
std::string rotulado(const std::string& rotulo, const std::string& valor) {
    return text::trim(valor).empty() ? std::string() : rotulo + valor;
}

std::string dataQvBoleto(DateTime d) {
    return d.datePart() == DateTime().datePart() ? std::string() : d.toBrazilianDate();
}

} // namespace

TQvTitulo& TQvBoleto::CriarTituloNaLista() {
    return ListadeBoletos.emplace_back();
}

TQvTipoCobranca TQvBoleto::GetTipoCobranca(const std::string& numero, const std::string& /*carteira*/) {
    const std::string n = TFuncoesAdicionais().PreZeros(numero, 3);
    if (n == "001")
        return TQvTipoCobranca::cobBancoDoBrasil;
    if (n == "033")
        return TQvTipoCobranca::cobSantander;
    if (n == "104")
        return TQvTipoCobranca::cobCaixaEconomica;
    if (n == "237")
        return TQvTipoCobranca::cobBradesco;
    if (n == "341")
        return TQvTipoCobranca::cobItau;
    if (n == "756")
        return TQvTipoCobranca::cobBancoob;
    return TQvTipoCobranca::cobNenhum;
}

boleto::DadosCobranca TQvBoleto::DadosCobranca(const TQvTitulo& titulo) const {
    boleto::DadosCobranca d;
    d.banco = Banco.Numero;
    d.agencia = Cedente.Agencia;
    d.agenciaDigito = Cedente.AgenciaDigito;
    d.conta = Cedente.Conta;
    d.contaDigito = Cedente.ContaDigito;
    d.convenio = Cedente.Convenio;
    d.codigoCedente = Cedente.CodigoCedente;
    d.carteira = text::trim(titulo.Carteira).empty() ? Cedente.Modalidade : titulo.Carteira;
    d.nossoNumero = titulo.NossoNumero;
    return d;
}

Result<std::string> TQvBoleto::CampoLivre(const TQvTitulo& titulo) const {
    // A bank without rules here is refused: a slip whose bar code the bank
    // would not read is worse than none.
    return boleto::campoLivre(DadosCobranca(titulo));
}

Result<void> TQvBoletoFCFR::GerarPDF(const TQvTitulo& titulo) const {
    if (!QvBoleto)
        return Error{0, "Componente de boleto não ligado ao gerador de PDF."};
    if (LayOut != TQvBoletoLayOut::lPadrao)
        return Error{0, "Este modelo de impressão de boleto não vem com esta versão do programa; use o modelo "
                        "padrão (0) na conta bancária."};
    const TQvBoleto& b = *QvBoleto;
    auto livre = b.CampoLivre(titulo);
    if (!livre)
        return livre.error();
    auto codigo = boleto::codigoBarras({TFuncoesAdicionais().PreZeros(b.Banco.Numero, 3), titulo.Vencimento,
                                        titulo.ValorDocumento, *livre});
    if (!codigo)
        return codigo.error();

    const boleto::DadosCobranca dados = b.DadosCobranca(titulo);
    auto nosso = boleto::nossoNumero(dados);
    if (!nosso)
        return nosso.error();
    auto agenciaCodigo = boleto::agenciaCodigoBeneficiario(dados);
    if (!agenciaCodigo)
        return agenciaCodigo.error();

    const TQvCedente& c = b.Cedente;
    const TQvSacado& s = titulo.Sacado;
    boleto::FichaBoleto f;
    f.BancoNome = boleto::nomeDoBanco(b.Banco.Numero);
    f.BancoNumero = boleto::numeroComDigito(b.Banco.Numero);
    f.CodigoBarras = *codigo;
    f.LocalPagamento = titulo.LocalPagamento;
    f.Vencimento = dataQvBoleto(titulo.Vencimento);
    f.Cedente = c.Nome;
    f.CedenteDocumento = documento(text::digitsOnly(c.CNPJCPF));
    f.CedenteCompleto = juntar({c.Nome, rotulado("CNPJ/CPF ", f.CedenteDocumento),
                                juntar({c.Logradouro, c.NumeroRes, c.Bairro, c.Cidade, c.UF, c.CEP}, ", ")},
                               " - ");
    f.AgenciaCodigo = *agenciaCodigo;
    f.DataDocumento = dataQvBoleto(titulo.DataDocumento);
    f.NumeroDocumento = titulo.NumeroDocumento;
    f.EspecieDoc = titulo.EspecieDoc;
    f.Aceite = titulo.Aceite ? "S" : "N";
    f.DataProcessamento = dataQvBoleto(titulo.DataProcessamento);
    f.NossoNumero = nosso->impresso;
    f.Carteira = text::trim(dados.carteira);
    f.ValorDocumento = titulo.ValorDocumento.toDisplayString(2);
    if (titulo.ValorDesconto > Currency())
        f.Desconto = titulo.ValorDesconto.toDisplayString(2);
    std::string instrucoes;
    if (b.ImprimirMensagemPadrao) {
        if (titulo.ValorMoraJuros > Currency())
            instrucoes += "Após " + dataQvBoleto(titulo.DataMoraJuros) + ", cobrar juros de R$ " +
                          titulo.ValorMoraJuros.toDisplayString(2) + " por dia de atraso.";
        if (titulo.PercentualMulta > Currency())
            instrucoes += std::string(instrucoes.empty() ? "" : "\n") + "Após " + dataQvBoleto(titulo.DataMulta) +
                          ", cobrar multa de " + titulo.PercentualMulta.toDisplayString(2) + "%.";
        if (titulo.ValorDesconto > Currency())
            instrucoes += std::string(instrucoes.empty() ? "" : "\n") + "Até " + dataQvBoleto(titulo.DataDesconto) +
                          ", conceder desconto de " + titulo.ValorDesconto.toDisplayString(2) + "%.";
    }
    for (const auto& m : titulo.Mensagem)
        instrucoes += (instrucoes.empty() ? "" : "\n") + m;
    f.Instrucoes = instrucoes;
    f.Sacado = s.NomeSacado;
    f.SacadoCompleto =
        juntar({s.NomeSacado, rotulado("CNPJ/CPF ", documento(s.CNPJCPF))}, " - ") + "\n" +
        juntar({s.Logradouro, s.Numero, s.Bairro, s.Cidade, s.UF, s.CEP}, ", ");
    return boleto::gerarPdfBoleto(f, FastReportFile, NomeArquivo);
}

} // namespace qv
