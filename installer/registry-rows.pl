#!/usr/bin/perl
# Turns what regsvr32 wrote (registry-diff.pl's lines) into the package's registry rows: every
# key must lie in the classes root of the registering process's view (CLASSES_PREFIX, below
# HKEY_LOCAL_MACHINE) or in the type libraries' key, which both views share; and the scratch
# copy's path becomes the installed file's reference: the file itself [#PelmoraDll], its folder
# [INSTALLFOLDER]. Anything else naming the scratch folder stops the harvest.
# Usage: registry-rows.pl CLASSES_PREFIX SCRATCH_FOLDER <DIFF >ROWS.wxi
use strict;
use warnings;

die "usage: registry-rows.pl CLASSES_PREFIX SCRATCH_FOLDER\n" unless @ARGV == 2;
my ($classes, $scratch) = @ARGV;
my $file = "$scratch\\Pelmora.dll";
my $shared = 'Software\\Classes\\TypeLib\\';

sub attribute {
    my ($text) = @_;
    $text =~ s/&/&amp;/g;
    $text =~ s/"/&quot;/g;
    $text =~ s/</&lt;/g;
    $text =~ s/>/&gt;/g;
    return $text;
}

# Square brackets are the installer's own syntax in formatted text; a literal one is written [\[].
sub formatted {
    my ($text) = @_;
    $text =~ s/([\[\]])/[\\$1]/g;
    return $text;
}

sub installed_reference {
    my ($data) = @_;
    return '[#PelmoraDll]' if lc $data eq lc $file;
    return '[INSTALLFOLDER]' if lc $data eq lc $scratch;
    die "a value names the scratch folder in a way the package cannot follow: $data\n"
        if index(lc $data, lc $scratch) >= 0;
    return formatted($data);
}

my %types = (REG_SZ => 'string', REG_EXPAND_SZ => 'expandable', REG_DWORD => 'integer');
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';
print "<Include>\n";
my $rows = 0;
while (my $line = <STDIN>) {
    chomp $line;
    my ($key, $name, $type, $data) = split /\t/, $line, 4;
    die "not a line of registry-diff.pl: $line\n" unless defined $data;
    my $relative;
    for my $root ($classes, $shared) {
        if (!defined $relative && lc(substr($key, 0, length $root)) eq lc $root) {
            $relative = substr($key, length($root) - ($root eq $shared ? length('TypeLib\\') : 0));
        }
    }
    die "regsvr32 wrote outside the classes root: HKEY_LOCAL_MACHINE\\$key\n" unless defined $relative;
    $relative = formatted($relative);
    my @attributes = (Root => 'HKCR', Key => $relative);
    if ($type eq 'KEY') {
        # "*": the key is made at install even without values, and removed with the product
        # ("+" alone would leave it behind).
        push @attributes, Name => '*', Type => 'string', Value => '';
    } else {
        die "value type $type is not taken\n" unless $types{$type};
        push @attributes, Name => formatted($name) if $name ne '';
        push @attributes, Type => $types{$type},
            Value => $type eq 'REG_DWORD' ? "#$data" : installed_reference($data);
    }
    my @pairs;
    while (my ($attribute, $value) = splice @attributes, 0, 2) {
        push @pairs, sprintf '%s="%s"', $attribute, attribute($value);
    }
    print "  <RegistryValue @pairs/>\n";
    $rows++;
}
die "regsvr32 wrote nothing into the classes root\n" unless $rows;
print "</Include>\n";
