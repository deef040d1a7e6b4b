// Why an HTTP request failed, as a code that callers can branch on. The names follow the
// address-loading errors that the app code was written against.
#pragma once

namespace platform::net {

enum class NetErrorCode {
  timedOut,                    // no complete answer within the request's time-out
  cannotFindHost,              // the host name did not resolve
  cannotConnectToHost,         // the host refused or did not accept the connection
  networkConnectionLost,       // the connection broke before the response was complete
  secureConnectionFailed,      // TLS handshake or protocol failure
  serverCertificateUntrusted,  // the peer's certificate or host name did not verify
  badURL,                      // the address text does not parse
  unsupportedURL,              // a scheme other than http or https
  httpTooManyRedirects,        // more redirects than the request allows
  insecureRedirect,            // an https request redirected to a plain http address
  addressNotPermitted,         // the request's AddressPolicy refused the address reached
  cannotDecodeContentData,   // content encoding could not be undone, or no body where one is needed
  dataLengthExceedsMaximum,  // the body is larger than the request's cap
  cancelled,                 // cancelled by the caller or by the client shutting down
  unknown,                   // anything else; the description says what
};

}  // namespace platform::net
