#pragma once

#include "platform/DateTime.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Format kinds of the deferred formatter, in this order.
enum class TFormato {
    CNPJ,
    CPF,
    InscricaoEstadual,
    CNPJorCPF,
    TelefoneFixo,
    Celular,
    Telefone,
    Personalizado,
    Numero,
    Valor,
    Money,
    CEP,
    Dt,
    Peso,
    OnlyNumber
};

// Result of the connectivity test.
struct TTesteAcesso {
    bool AcessoOk = false;
    std::string Menssagem;
};

// Shared class-level utilities: input masks and validators, the per-user
// settings files and logs, system services and text utilities. No state.
// The masks take the text an edit holds and return the text to write back;
// the screen puts the caret behind its last character.
class TFuncoesApoio {
public:
    TFuncoesApoio() = delete;

    // Edit masks, run while the user types.
    static std::string MascaraCep(std::string_view texto);
    static std::string MascaraCfop(std::string_view texto);
    static std::string MascaraCnae(std::string_view texto);
    static std::string MascaraCnpj(std::string_view texto);
    static std::string MascaraCpf(std::string_view texto);
    static std::string MascaraTelefone(std::string_view texto);

    // Value masks; a text that is still no number raises ConversionError
    // (the edit then keeps its text).
    static std::string MascaraCurrency(std::string_view texto);
    static std::string MascaraCurrencyMobile(std::string_view texto);
    static std::string MascaraDouble(std::string_view texto);
    static std::string MascaraInteiro(std::string_view texto);

    // Text masks.
    static std::string MascaraTelefoneStr(std::string_view Str);
    static std::string MascaraCnpjCpf(std::string_view Str);
    static std::string RetirarMascaraCnpjCpf(std::string_view Texto);
    static std::string MyMaskMoneyCasual(std::string_view Str);

    // Validators: True for an empty text (whether a field is required is
    // decided elsewhere); never raise.
    static bool ValidaCNPJ(std::string_view CNPJ);
    static bool ValidaCPF(std::string_view CPF);
    static bool ValidaEmail(std::string_view Str);
    static bool ValidaTelefone(std::string_view Telefone);

    // The formatting of MobileFormata, applied to a text.
    static std::string FormatarMobile(std::string_view texto, TFormato Formato, std::string_view Extra);
    // Formats `texto` later, on the main thread, and hands the result to
    // `escrever` (which writes it into the edit); returns at once.
    static void MobileFormata(std::string texto, TFormato Formato, std::string Extra,
                              std::function<void(const std::string&)> escrever);

    // Per-user settings file Configuracao.ini; a blank group is "CONFIG".
    static std::string ResgatarConfiguracao(std::string_view Grupo, std::string_view Texto);
    // Raises std::runtime_error when the file cannot be written.
    static void GravarConfiguracao(std::string_view Grupo, std::string_view Texto, std::string_view Valor);
    static std::vector<std::string> ResgatarGrupoConfiguracao(std::string_view Grupo);
    static void ApagarGrupoConfiguracao(std::string_view Grupo);

    // Remembered logins (LmIni.ini), most recent first.
    static std::vector<std::string> BuscarArquivoLMIni();
    static void GravaArquivoLMIni(std::string_view Str);

    // Technical log in the working folder; never raises.
    static void GravarLogSt(std::string_view St);
    // Audit record of an action on a table row; an empty ValorRef sends
    // nothing, a non-numeric one raises ConversionError.
    static void GravarLog(std::string_view Tabela, std::string_view Acao, std::string_view ValorRef);
    // Trace hook of the screens: records nothing.
    static void GravarLogLocal(std::string_view Erro);

    // System services.
    static TTesteAcesso TesteCominucacao();
    static bool IsConnected();
    static std::string MD5String(std::string_view Value);
    // The MD5 digest of the bytes as 32 upper-case hexadecimal digits.
    static std::string MD5Hex(std::string_view Bytes);
    static std::string VersaoExe();
    static std::string LocalIP();
    // A desktop entry `ShortcutName`.desktop on the user's desktop that
    // starts `FileName` with `Parameters` in `InitialDir`; `ShortcutFolder`
    // is not used. False when it could not be written.
    static bool CreateShortcut(std::string_view FileName, std::string_view Parameters,
                               std::string_view InitialDir, std::string_view ShortcutName,
                               std::string_view ShortcutFolder = {});
    // Raises std::runtime_error on a damaged zip or an entry that would
    // leave `Destination`; nothing is written before every entry is checked.
    static bool UnZip(const std::filesystem::path& ZipName, const std::filesystem::path& Destination);
    // Opens an http or https address, a file:// address or an existing local
    // file or folder with the desktop; anything else is ignored.
    static void Open(std::string_view URL, bool DisplayError = false);
    // Raises std::runtime_error when the lookup fails.
    static std::vector<std::string> BuscaCEP(std::string_view Cep);

    // Text utilities.
    static std::string SoNumero(std::string_view Texto);
    static std::string PrimeiraMinuscula(std::string_view Texto);
    static std::string RetirarEspacoAMais(std::string_view Str);
    static std::string TratarStringCompleto(std::string_view Texto);
    static std::string TratarString(std::string_view Texto);
    static std::string TratarStringForcada(std::string_view Texto, int Tipo);
    static DateTime STR_Date(std::string_view Str);
    static std::string StrCurrStr(std::string_view Str);
    static std::string CompletaZerosNumero(std::string_view St, int Tamanho);
    // Raises ConversionError for non-numeric parts.
    static std::string JSONFormatDate(std::string_view JSONDate);
    static DateTime MySQLInternalStrToDate(std::string_view S);
    static std::string MySQLInternalDateTimeToStr(DateTime F);
    static std::string MySQLInternalDateToStr(DateTime F);
    static std::string UsarTag(std::string_view Str);
    static std::string UTF8EncodeFiltro(std::string_view Filtro);
    static std::string TratarErroRetornoServidor(std::string_view Str);

    // Replaceable services, so that tests never touch the network or the
    // desktop. An empty function restores the default.
    using ConnectionProbe = std::function<bool(const std::string& address)>;
    using Opener = std::function<void(const std::string& target)>;
    using HttpGetter = std::function<std::string(const std::string& url, const std::string& userAgent)>;
    using AuditLogSender = std::function<void(const std::string& tabela, const std::string& acao,
                                              int valorRef, const std::string& usuario)>;
    static void setConnectionProbe(ConnectionProbe probe);
    static void setOpener(Opener opener);
    static void setHttpGetter(HttpGetter getter);
    static void setAuditLogSender(AuditLogSender sender);

    // Settings of the connectivity test and of the postal-code lookup, kept
    // in Configuracao.ini section "CONEXAO".
    // TESTEACESSO1 and TESTEACESSO2 (default: the back end's main and settings
    // services); TEMPOTESTEACESSO: the time the whole test may take, in ms (3000).
    static std::vector<std::string> EnderecosTesteConexao();
    static long TempoLimiteTesteConexaoMs();
    static std::string ServidorCep();
};

} // namespace qv
